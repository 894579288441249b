// The sp_help stand-in in front of the live server (Babelfish here): sp_help in each form the
// engine sends is answered with the result sets of a table, everything else reaches the server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/odbc/Backends.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/SpHelpStandIn.h"

namespace {

using testing::ElementsAre;

class SpHelpStandInTest : public testing::Test {
 protected:
  void SetUp() override {
    live = testsupport::liveMsSql();
    if (!live) GTEST_SKIP() << "no live MS SQL server (Babelfish) named";
    database = std::make_unique<testsupport::LiveMsSqlDatabase>(*live);
    // The identity starts at 100 in steps of 5 so that both numbers can be told from the usual 1
    // and 1. The blank in the table's name and the apostrophe in a column's name put the quoting
    // to the test.
    database->connection().Execute(
        "create table [Order Details] ([id] int identity(100,5) not null primary key, "
        "[name] nvarchar(40) not null default N'abc', [it's] varchar(10) null)");
    database->connection().Execute("create table [plain] ([x] int null)");
    standIn = std::make_unique<testsupport::SpHelpStandIn>(*live);
    connection.setConnectionString(standIn->connectionString(database->name()));
    connection.Open();
  }
  void TearDown() override {
    if (connection.IsOpen()) connection.Close();
    standIn.reset();
    database.reset();
  }

  // Declared first, so it is constructed before the connection and destroyed after it.
  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  std::optional<testsupport::LiveMsSqlServer> live;
  std::unique_ptr<testsupport::LiveMsSqlDatabase> database;
  std::unique_ptr<testsupport::SpHelpStandIn> standIn;
  ado::Connection connection;
};

TEST_F(SpHelpStandInTest, SpHelpInEachFormGivesTheResultSetsOfATable) {
  const struct {
    std::string statement;
    std::string identity;
    std::vector<std::string> columns;
  } cases[] = {
      {"sp_help [Order Details]", "id", {"id", "name", "it's"}},
      {"sp_help N'[Order Details]'", "id", {"id", "name", "it's"}},
      {"exec sp_help N'[plain]'", "No identity column defined.", {"x"}},
  };
  for (const auto& c : cases) {
    // The sets come in a fixed order: the object, its columns, its identity, its rowguidcol, then
    // any others.
    ado::Recordset help = connection.Execute(c.statement);
    EXPECT_EQ(help.Fields()[0].Name(), "Name") << c.statement;
    EXPECT_EQ(help.Fields()[2].Value(), ado::Variant::fromText("user table")) << c.statement;
    ASSERT_TRUE(help.NextRecordset());
    std::vector<std::string> columns;
    // Names are folded because the catalogue may return them in lower case.
    for (; !help.IsEOF(); help.MoveNext())
      columns.push_back(ado::lowerCase(help.Fields()["Column_name"].Value().toText()));
    EXPECT_EQ(columns, c.columns) << c.statement;
    ASSERT_TRUE(help.NextRecordset());
    EXPECT_EQ(help.Fields()[0].Name(), "Identity");
    EXPECT_EQ(ado::lowerCase(help.Fields()[0].Value().toText()), ado::lowerCase(c.identity)) << c.statement;
    // The table plain has no identity, so only the other one has a seed and increment to compare.
    if (c.identity == "id") {
      EXPECT_EQ(help.Fields()["Seed"].Value().toInt64(), 100);
      EXPECT_EQ(help.Fields()["Increment"].Value().toInt64(), 5);
    }
    ASSERT_TRUE(help.NextRecordset());
    EXPECT_EQ(help.Fields()[0].Value(), ado::Variant::fromText("No rowguidcol column defined."));
    // Reads the sets that are left before the next case uses the same connection.
    while (help.NextRecordset()) {
    }
  }
  EXPECT_EQ(standIn->answered(), 3);
}

TEST_F(SpHelpStandInTest, OtherStatementsReachTheServerAndAMissingObjectIsTheServersError) {
  ado::Catalog catalog;  // statements the stand-in cannot read pass through as they are
  catalog.setActiveConnection(connection);
  EXPECT_EQ(catalog.Tables().Count(), 2);
  connection.Execute("INSERT INTO [Order Details] ([name], [it's])  VALUES(N'first', 'a')");
  ado::Recordset count = connection.Execute("select count(*) as Rows_No from [Order Details]");
  EXPECT_EQ(count.Fields()[0].Value().toInt64(), 1);
  count.Close();
  testsupport::failureOf([&] { connection.Execute("sp_help [nowhere]"); });
  ASSERT_FALSE(connection.Errors().empty());
  EXPECT_EQ(connection.Errors()[0].NativeError, 15009);
  ado::Recordset rows = connection.Execute("select * from [Order Details]");
  // The insert named no id, so the row took the seed, 100.
  EXPECT_EQ(rows.Fields()[0].Value().toInt64(), 100) << "the connection goes on after the error";
  // The sp_help for the missing object is not counted either: its error 15009 came from the
  // server.
  EXPECT_EQ(standIn->answered(), 0);
}

}  // namespace
