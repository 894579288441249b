/*
 * Checks the two steps that carry MySQL indexes over to MS SQL Server, each by its own list of
 * cases. groupIndexes folds the server's listing, one row per indexed column, into one definition
 * per index; indexStatement turns such a definition into the statement that creates it. The steps
 * are tested apart, so the definitions given to the second are written by hand and do not come
 * from the first. No database is needed.
 */
#include <gtest/gtest.h>

#include "engine/mysql_to_mssql/Indexes.h"

namespace {

using engine::mysql_to_mssql::IndexDefinition;
using engine::mysql_to_mssql::ShowIndexRow;

struct GroupingCase {
  std::string name;
  std::vector<ShowIndexRow> rows;
  // A definition holds the name, whether it is the primary key, whether it is unique, all columns
  // in order, and then those columns that may be NULL.
  std::vector<IndexDefinition> expected;
};

void PrintTo(const GroupingCase& c, std::ostream* os) {
  *os << c.name;
}

class GroupIndexes : public testing::TestWithParam<GroupingCase> {};

TEST_P(GroupIndexes, GroupsTheRowsAsTheServerListsThem) {
  EXPECT_EQ(engine::mysql_to_mssql::groupIndexes(GetParam().rows), GetParam().expected);
}

// The third value of a row is inverted on the way: 0 makes the index unique, 1 does not. In
// primaryThenIndexes the two rows of u become one index over x and y, with x alone listed as
// nullable.
INSTANTIATE_TEST_SUITE_P(
    Rows, GroupIndexes,
    testing::Values(
        GroupingCase{"none", {}, {}},
        GroupingCase{"compositePrimaryKey",
                     {{"PRIMARY", "a", 0, 1, false}, {"PRIMARY", "b", 0, 2, false}},
                     {{"PRIMARY", true, true, {"a", "b"}, {}}}},
        GroupingCase{
            "primaryThenIndexes",
            {{"PRIMARY", "id", 0, 1, false}, {"u", "x", 0, 1, true}, {"u", "y", 0, 2, false}, {"k", "z", 1, 1, true}},
            {{"PRIMARY", true, true, {"id"}, {}},
             {"u", false, true, {"x", "y"}, {"x"}},
             {"k", false, false, {"z"}, {"z"}}}},
        // A new index starts at position 1 even when it has the name of the one before.
        GroupingCase{"twoIndexesInARow",
                     {{"a", "x", 1, 1, false}, {"b", "y", 1, 1, false}, {"b", "z", 1, 2, false}},
                     {{"a", false, false, {"x"}, {}}, {"b", false, false, {"y", "z"}, {}}}}),
    [](const auto& test) { return test.param.name; });

struct StatementCase {
  std::string name;
  IndexDefinition index;
  std::string table;
  // When set, blanks become underscores in the table name as well as in the index and column
  // names.
  bool replaceBlanks;
  std::string expected;
};

void PrintTo(const StatementCase& c, std::ostream* os) {
  *os << c.name;
}

class IndexStatement : public testing::TestWithParam<StatementCase> {};

TEST_P(IndexStatement, CreatesTheIndex) {
  const StatementCase& c = GetParam();
  EXPECT_EQ(engine::mysql_to_mssql::indexStatement(c.index, c.table, c.replaceBlanks), c.expected);
}

// MySQL lets a unique index hold many NULLs, MS SQL Server only one, so a unique index over
// nullable columns is limited to rows where all of those are filled. A plain index needs no such
// filter. The primary key is created without its name, and a closing bracket inside a name is
// doubled: c]d becomes [c]]d].
INSTANTIATE_TEST_SUITE_P(
    Statements, IndexStatement,
    testing::Values(
        StatementCase{"primaryKey",
                      {"PRIMARY", true, true, {"a", "b"}, {}},
                      "t",
                      false,
                      "alter table [t] add primary key ([a],[b])"},
        StatementCase{
            "uniqueIndex", {"u", false, true, {"x", "y"}, {}}, "t", false, "create unique index [u] on [t] ([x],[y])"},
        StatementCase{"uniqueOverNullableColumns",
                      {"u", false, true, {"x", "y", "z"}, {"x", "z"}},
                      "t",
                      false,
                      "create unique index [u] on [t] ([x],[y],[z]) where [x] is not null and [z] is not null"},
        StatementCase{"plainIndexOverNullableColumn",
                      {"k", false, false, {"x"}, {"x"}},
                      "t",
                      false,
                      "create index [k] on [t] ([x])"},
        StatementCase{"blanksReplaced",
                      {"my key", false, false, {"a b", "c]d"}, {}},
                      "order items",
                      true,
                      "create index [my_key] on [order_items] ([a_b],[c]]d])"},
        StatementCase{"blanksKept",
                      {"PRIMARY", true, true, {"a b"}, {}},
                      "order items",
                      false,
                      "alter table [order items] add primary key ([a b])"}),
    [](const auto& test) { return test.param.name; });

}  // namespace
