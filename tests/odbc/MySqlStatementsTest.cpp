/*
 * Checks that MySQL-specific statements run through the ADO layer and that several recordsets can
 * be in use on one connection. The first test reads the results of show statements by field name,
 * filtering to the row of interest. The second keeps a client-side recordset open while other
 * statements count and insert rows in the same table, then verifies both what was read and what
 * was stored.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;
using testing::ElementsAre;

class MySqlStatementsTest : public testsupport::MySqlTest {
 protected:
  // The names must be distinct because of the unique key, and the apostrophe in the default tests
  // quoting: it is doubled in the SQL but single in the stored value.
  MySqlStatementsTest()
      : MySqlTest(
            "create table parts (id int not null auto_increment primary key, `Unit Price` decimal(10,2) "
            "default 0.00, name varchar(40) not null default 'it''s', unique key ux (name));"
            "insert into parts (`Unit Price`, name) values (1.50, 'bolt'), (2.25, 'nut'), (NULL, 'washer');") {}
};

TEST_F(MySqlStatementsTest, ShowStatementsPassThroughWithMySqlsFieldNames) {
  ado::Connection c = connect();
  ado::Recordset databases = c.Execute("show databases");
  EXPECT_EQ(databases.Fields()[0].Name(), "Database");
  bool found = false;
  for (; !databases.IsEOF(); databases.MoveNext()) found |= databases.Fields()[0].Value().toText() == db.name();
  EXPECT_TRUE(found);

  ado::Recordset columns = c.Execute("show columns from `parts`", ado::adCmdUnspecified);
  std::vector<std::string> names;
  for (int i = 0; i < columns.Fields().Count(); ++i) names.push_back(columns.Fields()[i].Name());
  EXPECT_THAT(names, ElementsAre("Field", "Type", "Null", "Key", "Default", "Extra"));
  // Setting a filter moves to the first matching row, and a new filter replaces the former one.
  // The pattern is lower case while the column is Unit Price, so like must ignore case; the field
  // lookup of "null" below does as well.
  columns.setFilter("Field like 'unit price'");
  EXPECT_EQ(columns.Fields()["Default"].Value().toText(), "0.00");
  EXPECT_EQ(columns.Fields()["null"].Value().toText(), "YES");
  columns.setFilter("Field like 'name'");
  // Show columns gives the bare value, without the quotes of the SQL literal.
  EXPECT_EQ(columns.Fields()["Default"].Value().toText(), "it's");
  EXPECT_EQ(columns.Fields()["Key"].Value().toText(), "UNI");
  columns.setFilter("Field like 'id'");
  EXPECT_EQ(columns.Fields()["Extra"].Value().toText(), "auto_increment");

  const auto index = rowsOf(c.Execute("show index from `parts`"));
  // One row per indexed column: the primary key on id and ux on name.
  ASSERT_EQ(index.size(), 2u);
  ado::Recordset indexRows = c.Execute("show index from `parts`");
  EXPECT_EQ(indexRows.Fields()["key_name"].Value().toText(), "PRIMARY");
  EXPECT_EQ(indexRows.Fields()["Non_Unique"].Value().toInt64(), 0);
  EXPECT_EQ(indexRows.Fields()["Seq_in_index"].Value().toInt64(), 1);

  ado::Recordset create = c.Execute("show create table  `parts`");
  EXPECT_EQ(create.Fields()[1].Name(), "Create Table");
  EXPECT_NE(create.Fields()[1].Value().toText().find("UNIQUE KEY `ux` (`name`)"), std::string::npos);
}

TEST_F(MySqlStatementsTest, AResultBeingReadLeavesTheConnectionFreeForOtherStatements) {
  ado::Connection c = connect();
  ado::Recordset rows;
  // A client cursor with a static type fixes the row set at opening, which lets the loop below
  // insert into the table it is reading.
  rows.setCursorLocation(ado::adUseClient);
  rows.Open("select * from `parts`", c, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdUnspecified);
  ASSERT_FALSE(rows.IsEOF());

  ado::Recordset count = c.Execute("select count(*) as Rows_No from `parts`");
  EXPECT_EQ(count.Fields()["Rows_No"].Value().toInt64(), 3);
  count.Close();

  ado::Recordset writer;
  writer.Open("`parts`", c, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  std::vector<std::string> read;
  for (; !rows.IsEOF(); rows.MoveNext()) {
    read.push_back(rows.Fields()["name"].Value().toText());
    // Only the name is set; id comes from auto_increment and the price from its default. The
    // suffix keeps the name unique, as in "bolt copy". Were the new rows visible to the reader,
    // the loop would go on to copy the copies.
    writer.AddNew();
    writer.Fields()["name"].setValue(Variant::fromText(read.back() + " copy"));
    writer.Update();
  }
  writer.Close();  // it may hold the rows until then
  EXPECT_THAT(read, ElementsAre("bolt", "nut", "washer")) << "the copies made meanwhile are not read";
  // Three original rows and three copies.
  EXPECT_EQ(c.Execute("select count(*) from `parts`").Fields()[0].Value().toInt64(), 6);
}

}  // namespace
