// Whole conversions of tables whose names and texts hold Ø Ù Ú Û and 付 (UTF-16 units with a low
// byte of D8..DB, which MariaDB's driver once misread), é and a character outside the BMP, in both
// directions between the test run's MariaDB and the recorded SQL Server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "tests/engine/MsSqlTransferFixture.h"
#include "tests/engine/MySqlTransferFixture.h"

namespace testsupport {
namespace {

using ado::Variant;
using testing::ElementsAre;
using testing::IsEmpty;

// Written as UTF-8 byte escapes, so the value does not depend on how the compiler reads the
// source. It is a std::string because the names below are built by adding it to literals.
const std::string all = "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xE4\xBB\x98\xC3\xA9";  // ØÙÚÛ付é
// The length in bytes tells which texts Latin-1 can hold: here the two-byte ones can, while 付 with
// three bytes and the emoji with four cannot. The tests rely on this for column `l`, so a new
// two-byte character outside Latin-1, such as Ω, would need another check.
const char* const texts[] = {"\xC3\x98",     "\xC3\x99", "\xC3\x9A",        "\xC3\x9B",
                             "\xE4\xBB\x98", "\xC3\xA9", "\xF0\x9F\x98\x80"};  // ... and 😀

// Picks out the error events by their prefix, in the spelling the recorded events use. Comparing
// the list with an empty one shows the full error texts when a test fails.
std::vector<std::string> reports(const std::vector<std::string>& events) {
  std::vector<std::string> found;
  for (const std::string& e : events)
    if (e.starts_with("ErrorOccured")) found.push_back(e);
  return found;
}

// Puts the characters into the names of tables, columns, an index and a foreign key as well as
// into the texts, since names and data can fail separately. The table `p` is created and filled
// first because `t` refers to it.
TEST_F(MySqlTransfer, NamesAndTextsHoldingThemArriveOnMsSqlExact) {
  std::string script = "CREATE TABLE `p" + all + "` (`id" + all + "` int NOT NULL PRIMARY KEY);" + "INSERT INTO `p" +
                       all + "` VALUES (1);" + "CREATE TABLE `t" + all + "` (`id` int NOT NULL PRIMARY KEY, `c" + all +
                       "` varchar(20), `k" + all + "` int, `l` varchar(20) CHARACTER SET latin1," + " KEY `i" + all +
                       "` (`k" + all + "`), CONSTRAINT `f" + all + "` FOREIGN KEY (`k" + all + "`) REFERENCES `p" +
                       all + "` (`id" + all + "`)) CHARSET utf8mb4;";
  int id = 0;
  // Each row refers to row 1 of the parent, so the foreign key holds. The Latin-1 column gets the
  // text only if it can store it, and NULL otherwise: Ø gives 'aØ' in both columns, 付 gives 'a付'
  // and NULL.
  for (const char* text : texts)
    script += "INSERT INTO `t" + all + "` VALUES (" + std::to_string(++id) + ", 'a" + std::string(text) + "', 1, " +
              (std::string(text).size() == 2 ? "'a" + std::string(text) + "'" : std::string("NULL")) + ");";
  const ScratchDatabase db("d" + all, script);
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  transfer(db, {"p" + all, "t" + all});
  EXPECT_THAT(reports(events.events), IsEmpty());

  const RecordedTable& table = received("t" + all);
  std::vector<std::string> columns;
  for (const RecordedColumn& c : table.columns) columns.push_back(c.name());
  EXPECT_THAT(columns, ElementsAre("id", "c" + all, "k" + all, "l"));
  std::vector<std::string> indexes;
  // Joins each index name with its first column, so that one match checks both. Contains is used
  // because the table may list other indexes too.
  for (const RecordedIndex& i : table.indexes) indexes.push_back(i.name + ":" + i.columns.at(0));
  EXPECT_THAT(indexes, testing::Contains("i" + all + ":k" + all));
  // Must be an ASSERT, as the lines below read the first element.
  ASSERT_EQ(table.foreignKeys.size(), 1u);
  EXPECT_EQ(table.foreignKeys[0].relatedTable, "p" + all);
  EXPECT_THAT(table.foreignKeys[0].columns, ElementsAre("k" + all));
  EXPECT_THAT(table.foreignKeys[0].relatedColumns, ElementsAre("id" + all));

  std::vector<std::vector<std::string>> rows;
  // Column 2 is left out because it holds the same 1 in each row.
  for (const auto& row : table.rows)
    rows.push_back({row[0].toText(), row[1].toText(), row[3].isNull() ? "NULL" : row[3].toText()});
  std::vector<std::vector<std::string>> expected;
  // Numbering starts again so that the expected ids match those given when the script was built.
  id = 0;
  for (const char* text : texts)
    expected.push_back({std::to_string(++id), "a" + std::string(text),
                        std::string(text).size() == 2 ? "a" + std::string(text) : "NULL"});
  EXPECT_EQ(rows, expected);
}

// The opposite direction, with the same names and texts. The tables are set up directly on the
// recorded server, and the results are read back from MariaDB by SQL.
TEST(MsSqlTransferToMySql, NamesAndTextsHoldingThemArriveOnMariaDbExact) {
  MsSqlTransfer t("m", engine::ConvertModeOverwrite);
  t.source.setConvertRelationships(true);
  auto shop = t.server.database("Shop");
  shop.table("p" + all).column("id" + all, "int not null").primaryKey("PK p" + all, {"id" + all}).row({1});
  // The table is kept in a variable so that the loop below can add its rows one at a time.
  auto table = shop.table("t" + all)
                   .column("id", "int not null")
                   .column("c" + all, "nvarchar(20)")
                   .column("k" + all, "int")
                   .column("l", "varchar(20)")
                   .primaryKey("PK t" + all, {"id"})
                   .index("i" + all, {"k" + all})
                   .foreignKey("f" + all, {"k" + all}, "p" + all, {"id" + all});
  int id = 0;
  for (const char* text : texts) {
    const std::string value = "a" + std::string(text);
    const bool single = std::string(text).size() == 2;
    // Both branches need the explicit Cell, since a string and nullptr have no common type for the
    // conditional operator.
    table.row({++id, value, 1, single ? Cell(value) : Cell(nullptr)});
  }
  t.source.TransferToDest(t.destination, {"p" + all, "t" + all});
  EXPECT_THAT(reports(t.events.folded()), IsEmpty());

  // Splits the text of a query result into one entry per row. Columns within a row stay joined by
  // tabs, which is why the expected rows below contain "\t". A query without rows gives an empty
  // list.
  const auto lines = [&](const std::string& sql) {
    std::vector<std::string> out;
    std::istringstream in(t.mysql.run(sql));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  };
  EXPECT_THAT(lines("select table_name from information_schema.tables where table_schema = database() order by 1"),
              ElementsAre("p" + all, "t" + all));
  EXPECT_THAT(lines("select column_name from information_schema.columns where table_schema = database() and "
                    "table_name = 't" +
                    all + "' order by ordinal_position"),
              ElementsAre("id", "c" + all, "k" + all, "l"));
  // The statistics table has a row for each column of an index, hence the distinct. The primary
  // key is left out because MariaDB names it PRIMARY whatever it was called at the source.
  EXPECT_THAT(lines("select distinct index_name from information_schema.statistics where table_schema = database() "
                    "and table_name = 't" +
                    all + "' and index_name <> 'PRIMARY'"),
              testing::Contains("i" + all));
  EXPECT_THAT(lines("select constraint_name, referenced_table_name from information_schema.referential_constraints "
                    "where constraint_schema = database()"),
              ElementsAre("f" + all + "\tp" + all));
  // A null is printed as the word NULL, so the expected rows spell it that way.
  std::vector<std::string> rows;
  id = 0;
  for (const char* text : texts) {
    const std::string value = "a" + std::string(text);
    rows.push_back(std::to_string(++id) + "\t" + value + "\t" +
                   (std::string(text).size() == 2 ? value : std::string("NULL")));
  }
  EXPECT_EQ(lines("select id, `c" + all + "`, l from `t" + all + "` order by id"), rows);
}

}  // namespace
}  // namespace testsupport
