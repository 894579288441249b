/*
 * Checks how foreign keys are read from the text of a MySQL CREATE TABLE statement and put into MS
 * SQL Server's terms. One list of cases feeds whole statements to foreignKeysOf and compares the
 * parts it finds; a second feeds single ON DELETE or ON UPDATE rules to mappedRule, which gives
 * back a replacement or nothing. A last test covers blanks in quoted names. Only strings go in and
 * out, with no server and no state shared between cases.
 */
#include <gtest/gtest.h>

#include "engine/mysql_to_mssql/ForeignKeys.h"

namespace {

using engine::mysql_to_mssql::ForeignKeyDefinition;

struct ScanCase {
  std::string name;
  std::string createTable;
  // Each definition holds the name, the columns, the referenced table with its columns, the ON
  // DELETE rule and the ON UPDATE rule. Back quotes stay on, the parentheses around the key's own
  // columns are dropped, and a rule left out is an empty string.
  std::vector<ForeignKeyDefinition> expected;
};

// GoogleTest finds this through the namespace of ScanCase, so the two must stay together;
// otherwise a failure shows the struct as raw bytes.
void PrintTo(const ScanCase& c, std::ostream* os) {
  *os << c.name;
}

class ForeignKeysOf : public testing::TestWithParam<ScanCase> {};

TEST_P(ForeignKeysOf, TakesEveryForeignKeyApart) {
  // The order of the keys counts too, not just their parts.
  EXPECT_EQ(engine::mysql_to_mssql::foreignKeysOf(GetParam().createTable), GetParam().expected);
}

// As MariaDB writes them: one definition a line, after a line break and two blanks.
INSTANTIATE_TEST_SUITE_P(
    Definitions, ForeignKeysOf,
    testing::Values(
        ScanCase{"noForeignKey",
                 "CREATE TABLE `t` (\n  `id` int(11) NOT NULL,\n  `d` decimal(10,2) DEFAULT NULL,\n  PRIMARY KEY "
                 "(`id`),\n  KEY `k` (`id`,`d`)\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                 {}},
        ScanCase{"bothRules",
                 "CREATE TABLE `child` (\n  `parent_id` int(11) DEFAULT NULL,\n  KEY `child_ibfk_1` (`parent_id`),\n  "
                 "CONSTRAINT `child_ibfk_1` FOREIGN KEY (`parent_id`) REFERENCES `parent` (`id`) ON DELETE CASCADE ON "
                 "UPDATE SET NULL\n) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4",
                 {{"`child_ibfk_1`", "`parent_id`", "`parent` (`id`)", "CASCADE", "SET NULL"}}},
        ScanCase{"rulesLeftOut",
                 "CREATE TABLE `c` (\n  `p` int(11) DEFAULT NULL,\n  CONSTRAINT `f` FOREIGN KEY (`p`) REFERENCES `p` "
                 "(`id`)\n) ENGINE=InnoDB",
                 {{"`f`", "`p`", "`p` (`id`)", "", ""}}},
        ScanCase{"onlyOnUpdateOverSeveralColumns",
                 "CREATE TABLE `c` (\n  `pa` int(11) DEFAULT NULL,\n  `pb` int(11) DEFAULT NULL,\n  KEY `fk2` "
                 "(`pa`,`pb`),\n  CONSTRAINT `fk2` FOREIGN KEY (`pa`, `pb`) REFERENCES `parent` (`a`, `b`) ON UPDATE "
                 "SET NULL\n) ENGINE=InnoDB",
                 {{"`fk2`", "`pa`, `pb`", "`parent` (`a`, `b`)", "", "SET NULL"}}},
        ScanCase{"checkConstraintPassedOver",
                 "CREATE TABLE `c` (\n  `t` int(11) DEFAULT NULL,\n  CONSTRAINT `f` FOREIGN KEY (`t`) REFERENCES `p` "
                 "(`id`) ON DELETE NO ACTION,\n  CONSTRAINT `chk` CHECK (`t` > -100 and `t` <> 5)\n) ENGINE=InnoDB",
                 {{"`f`", "`t`", "`p` (`id`)", "NO ACTION", ""}}},
        ScanCase{
            "quotedTextCountsForNothing",
            "CREATE TABLE `a, b` (\n  `x, ON DELETE (y` int(11) DEFAULT NULL COMMENT 'it''s, FOREIGN KEY (',\n  "
            "`s` varchar(5) DEFAULT 'a\\',b',\n  CONSTRAINT `fk, CONSTRAINT ) ENGINE` FOREIGN KEY (`x, ON DELETE (y`) "
            "REFERENCES `we``ird]` (`i,d`) ON DELETE RESTRICT ON UPDATE CASCADE\n) ENGINE=InnoDB COMMENT='a,b'",
            {{"`fk, CONSTRAINT ) ENGINE`", "`x, ON DELETE (y`", "`we``ird]` (`i,d`)", "RESTRICT", "CASCADE"}}},
        ScanCase{"severalKeysInOrder",
                 "CREATE TABLE `c` (\n  CONSTRAINT `b` FOREIGN KEY (`x`) REFERENCES `p` (`id`) ON DELETE SET NULL,\n  "
                 "CONSTRAINT `a` FOREIGN KEY (`y`) REFERENCES `q` (`id`) ON UPDATE CASCADE\n) ENGINE=InnoDB",
                 {{"`b`", "`x`", "`p` (`id`)", "SET NULL", ""}, {"`a`", "`y`", "`q` (`id`)", "", "CASCADE"}}}),
    [](const auto& test) { return test.param.name; });

struct RuleCase {
  std::string rule;
  // No value means the rule is refused; an empty rule is not, it yields No Action.
  std::optional<std::string> expected;
};

// These cases have no names, so this text tells them apart; the quotes keep the empty rule
// visible.
void PrintTo(const RuleCase& c, std::ostream* os) {
  *os << '"' << c.rule << '"';
}

class MappedRule : public testing::TestWithParam<RuleCase> {};

TEST_P(MappedRule, SpeaksMsSqlOrRefuses) {
  EXPECT_EQ(engine::mysql_to_mssql::mappedRule(GetParam().rule), GetParam().expected);
}

// SET NULL and Restrict are replaced by No Action, while NO ACTION comes back as it went in, hence
// the two spellings. A known rule with more text after it gives nullopt.
INSTANTIATE_TEST_SUITE_P(Rules, MappedRule,
                         testing::Values(RuleCase{"", "No Action"}, RuleCase{"SET NULL", "No Action"},
                                         RuleCase{"set null", "No Action"}, RuleCase{"Restrict", "No Action"},
                                         RuleCase{"CASCADE", "CASCADE"}, RuleCase{"NO ACTION", "NO ACTION"},
                                         RuleCase{"SET DEFAULT", "SET DEFAULT"},
                                         RuleCase{"CASCADE; drop table x", std::nullopt},
                                         RuleCase{"SET NULL\n)", std::nullopt}));

TEST(NamesBlankReplaced, ReplacesBlanksInsideNamesOnly) {
  // The doubled back quote belongs to the name and does not end it, so the blank after y is still
  // replaced, while the blanks between names stay.
  EXPECT_EQ(engine::mysql_to_mssql::namesBlankReplaced("`order heads` (`head id`, `x``y z`)"),
            "`order_heads` (`head_id`, `x``y_z`)");
}

}  // namespace
