/*
 * Checks the MySQL statements that recreate indexes and foreign keys, and the decision taken when
 * adding a foreign key fails. The statement builders get ADO index and key objects filled in by
 * hand, and their text is compared whole, down to quoting, blanks and column order.
 * relationshipFailure gets an error, the two table names and the convert mode, and answers with an
 * optional report and whether to carry on with the next key.
 */
#include <gtest/gtest.h>

#include "engine/IDatabase.h"
#include "engine/mssql_to_mysql/KeyStatements.h"
#include "platform/ado/Error.h"

namespace {

using engine::mssql_to_mysql::Report;

// Takes its arguments by value and moves them on, so the rows below can pass plain literals. Of
// each column just the name is set.
ado::Index index(std::string name, bool primaryKey, bool unique, std::vector<std::string> columns) {
  ado::Index i{std::move(name), primaryKey, unique, {}};
  for (auto& c : columns) i.Columns.push_back({std::move(c)});
  return i;
}

// identity names the table's identity column, and replace says whether blanks become underscores.
// Without an expected text, no statement is to be made at all.
struct IndexCase {
  const char* what;
  ado::Index index;
  std::string identity;
  bool replace;
  std::optional<std::string> expected;
};
void PrintTo(const IndexCase& c, std::ostream* os) {
  *os << c.what;
}

class IndexCases : public testing::TestWithParam<IndexCase> {};

// The table name arrives already in its final spelling, so it is chosen here to fit replace. Index
// and column names are passed as they are and have to be changed by the function.
TEST_P(IndexCases, BuildsTheIndexStatement) {
  const IndexCase& c = GetParam();
  EXPECT_EQ(engine::mssql_to_mysql::indexStatement(c.index, c.replace ? "Order_Details" : "Order Details", c.identity,
                                                   c.replace),
            c.expected);
}

// A primary key is left out when its single column is the identity column in the same letter case:
// id against id gives nothing, ID against id gives a statement. As soon as a second column belongs
// to the key, it is written in full, in the index's order. A backtick in a name is doubled, so a`b
// becomes `a``b`. The column a,) shows that commas and brackets inside names must survive when the
// list is joined and closed.
INSTANTIATE_TEST_SUITE_P(
    Indexes, IndexCases,
    testing::Values(IndexCase{"identity primary key", index("PK", true, true, {"id"}), "id", false, std::nullopt},
                    // The identity column's own key does not stand for a wider primary key.
                    IndexCase{"identity first of two", index("PK", true, true, {"id", "b"}), "id", false,
                              "ALTER TABLE `Order Details` add constraint `PK` Primary key(`id`,`b`)"},
                    IndexCase{"identity second", index("PK", true, true, {"b", "id"}), "id", false,
                              "ALTER TABLE `Order Details` add constraint `PK` Primary key(`b`,`id`)"},
                    IndexCase{"identity differs in case", index("PK", true, true, {"ID"}), "id", false,
                              "ALTER TABLE `Order Details` add constraint `PK` Primary key(`ID`)"},
                    IndexCase{"two-column key", index("PK_OD", true, true, {"OrderID", "ProductID"}), "", false,
                              "ALTER TABLE `Order Details` add constraint `PK_OD` Primary key(`OrderID`,`ProductID`)"},
                    IndexCase{"unique", index("UQ x", false, true, {"a`b"}), "", false,
                              "Create unique index `UQ x` on `Order Details`(`a``b`)"},
                    IndexCase{"plain, blanks replaced", index("IX Unit Price", false, false, {"Unit Price"}), "", true,
                              "Create index `IX_Unit_Price` on `Order_Details`(`Unit_Price`)"},
                    IndexCase{"a name holding \",)\"", index("IX", false, false, {"a,)", "b"}), "", false,
                              "Create index `IX` on `Order Details`(`a,)`,`b`)"}));

// The key type is fixed to foreign. Each column pair holds the table's own column first and the
// column it refers to second; the two go into separate lists of the statement.
ado::Key foreignKey(std::string name, std::string related, ado::RuleEnum onDelete, ado::RuleEnum onUpdate,
                    std::vector<ado::KeyColumn> columns) {
  return ado::Key{std::move(name), ado::adKeyForeign, std::move(related), onDelete, onUpdate, std::move(columns)};
}

TEST(ForeignKeyStatement, ListsBothColumnListsAndTheRules) {
  using engine::mssql_to_mysql::foreignKeyStatement;
  // OrderID lands in the first list and ID in the second. The delete rule comes before the update
  // rule both in the arguments and in the text, so two different rules are used to reveal a swap.
  EXPECT_EQ(foreignKeyStatement(foreignKey("FK_a", "Orders", ado::adRINone, ado::adRICascade, {{"OrderID", "ID"}}),
                                "Order Details", false),
            "ALTER TABLE `Order Details` ADD CONSTRAINT  `FK_a` FOREIGN KEY (`OrderID`) REFERENCES `Orders`(`ID`) "
            "ON DELETE NO ACTION ON UPDATE CASCADE");
  // With replace on, the related table and the columns on both sides get underscores, but the
  // constraint keeps its blank as FK b, unlike an index name. The pairs stay in step: Line_No is
  // first in both lists, and Order``Id, with its backtick doubled, stands opposite Id.
  EXPECT_EQ(foreignKeyStatement(foreignKey("FK b", "Order Lines", ado::adRISetNull, ado::adRISetDefault,
                                           {{"Line No", "Line No"}, {"Order`Id", "Id"}}),
                                "Order_Details", true),
            "ALTER TABLE `Order_Details` ADD CONSTRAINT  `FK b` FOREIGN KEY (`Line_No`,`Order``Id`) REFERENCES "
            "`Order_Lines`(`Line_No`,`Id`) ON DELETE SET NULL ON UPDATE ");
}

TEST(RuleText, NamesTheThreeRulesMySqlTakes) {
  // The absence of a rule is spelled out as NO ACTION and not left out of the statement.
  EXPECT_EQ(engine::mssql_to_mysql::ruleText(ado::adRINone), "NO ACTION");
  EXPECT_EQ(engine::mssql_to_mysql::ruleText(ado::adRICascade), "CASCADE");
  EXPECT_EQ(engine::mssql_to_mysql::ruleText(ado::adRISetNull), "SET NULL");
  EXPECT_EQ(engine::mssql_to_mysql::ruleText(ado::adRISetDefault), "");
}

// nextKey tells the caller whether the remaining keys are still tried. It is independent of
// report: a failure can be silent and go on, or be reported and do either.
struct RelationshipCase {
  const char* what;
  ado::Error failure;
  std::int16_t mode;
  std::optional<Report> report;
  bool nextKey;
};
void PrintTo(const RelationshipCase& c, std::ostream* os) {
  *os << c.what;
}

class RelationshipCases : public testing::TestWithParam<RelationshipCase> {};

// The table that holds the key is passed first and the one it refers to second; the report for
// errno 150 names them in that order.
TEST_P(RelationshipCases, DecidesOnTheFailuresOwnErrors) {
  const RelationshipCase& c = GetParam();
  const auto outcome = engine::mssql_to_mysql::relationshipFailure(c.failure, "Order Details", "Orders", c.mode);
  EXPECT_EQ(outcome.report, c.report);
  EXPECT_EQ(outcome.nextKey, c.nextKey);
}

// The native number is 1005 whatever the text says, so the cases built with this can differ only
// through the errno inside the description.
ado::Error refused(const std::string& description) {
  return ado::Error(ado::errc::ErrorsInCommand, "MariaDB", description,
                    {ado::ErrorEntry{ado::errc::ErrorsInCommand, 1005, description, "HY000"}});
}

// The same kind of clash as errno 121, but reported under native number 1826 and with no errno in
// the text. A rule that searched the description alone would miss it.
ado::Error duplicateName() {
  const std::string text = "Duplicate foreign key constraint name 'FK_a'";
  return ado::Error(ado::errc::ErrorsInCommand, "MariaDB", text,
                    {ado::ErrorEntry{ado::errc::ErrorsInCommand, 1826, text, "HY000"}});
}

const std::string formed = "Can't create table `x`.`c` (errno: 150 \"Foreign key constraint is incorrectly formed\")";
const std::string duplicate = "Can't create table `x`.`c` (errno: 121 \"Duplicate key on write or update\")";

// An incorrectly formed key is reported and the next one is tried. A duplicate is passed over
// silently in merge mode, where the key may be there already, but is reported and stops the keys
// in overwrite mode. The table shop_150_121 has both numbers in its name: looking for bare digits
// would take that refusal for one of the known ones, while it must be reported as unexpected.
// Without a provider error the report uses the error's own number, 3265.
INSTANTIATE_TEST_SUITE_P(
    Rules, RelationshipCases,
    testing::Values(
        RelationshipCase{"150 in either mode", refused(formed), engine::ConvertModeOverwrite,
                         Report{"Could not create relationship between table Order Details and table Orders. Error "
                                "-2147217900",
                                64, "Creating Relationship Error"},
                         true},
        RelationshipCase{"121 in merge mode", refused(duplicate), engine::ConvertModeMerge, std::nullopt, true},
        RelationshipCase{"121 in overwrite mode", refused(duplicate), engine::ConvertModeOverwrite,
                         Report{"Unexpected error -2147217900 - " + duplicate, 16, "Creating Relationship Error"},
                         false},
        RelationshipCase{
            "any other refusal", refused("Table 'x.Orders' doesn't exist"), engine::ConvertModeMerge,
            Report{"Unexpected error -2147217900 - Table 'x.Orders' doesn't exist", 16, "Creating Relationship Error"},
            false},
        RelationshipCase{"a name holding 150 or 121", refused("Table 'shop_150_121.Orders' doesn't exist"),
                         engine::ConvertModeMerge,
                         Report{"Unexpected error -2147217900 - Table 'shop_150_121.Orders' doesn't exist", 16,
                                "Creating Relationship Error"},
                         false},
        RelationshipCase{"a duplicate name the server checks first", duplicateName(), engine::ConvertModeMerge,
                         std::nullopt, true},
        RelationshipCase{
            "no provider error", ado::Error(3265, "ADOX", "Item cannot be found"), engine::ConvertModeMerge,
            Report{"Unexpected error 3265 - Item cannot be found", 16, "Creating Relationship Error"}, false}));

}  // namespace
