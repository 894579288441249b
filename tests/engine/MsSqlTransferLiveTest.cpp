// The MS SQL side against a live server through FreeTDS (the SQL Server TABLORA_TEST_MSSQL names,
// else the test run's Babelfish server: tests/support/LiveMsSql.h), into the test run's MariaDB
// server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/MsSqlDatabase.h"
#include "engine/MySqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
namespace differs = testsupport::differs;
using testsupport::expectedFrom;

// Fixture for a transfer from a live MS SQL server into a scratch MariaDB database. SetUp makes
// the source database and points the engine at it; the test then drives source and compares the
// recorded events and the rows read back. Members are destroyed in reverse order, so source goes
// before the host and events it was given.
class MsSqlTransferLiveTest : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::liveMsSql();
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so the dereferences of
    // server and database after it are reached only with a live server.
    if (!server) GTEST_SKIP() << "TABLORA_TEST_MSSQL names no server";
    database.emplace(*server);
    source.setServer(server->host);
    source.setPortNo(static_cast<std::uint16_t>(server->port));
    source.setUserId(server->user);
    source.setPassword(server->password);
    source.setDbName(database->name());
    source.setEvents(&events);
  }

  // Splits the client's output at line ends; the fields within a line stay joined by tabs. Output
  // without rows gives an empty vector.
  std::vector<std::string> query(const std::string& sql) const {
    std::vector<std::string> lines;
    std::istringstream out(mysql.run(sql));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }

  ado::provider::ScopedProvider useMsSql{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  std::optional<testsupport::LiveMsSqlServer> server;
  // Optional because its constructor needs the login, which is known only once SetUp has called
  // liveMsSql().
  std::optional<testsupport::LiveMsSqlDatabase> database;
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  engine::MsSqlDatabase source{host};
  testsupport::ScratchDatabase mysql{"live"};
};

TEST_F(MsSqlTransferLiveTest, ListsCreatesAndTransfers) {
  database->connection().Execute(
      "create table [Live Orders] ([id] int identity primary key, [name] nvarchar(40) not null default N'x', "
      "[price] decimal(10,2) null, [added] datetime not null default getdate(), [photo] varbinary(max) null)");
  // The view must not show up in the listing below: the expected table list holds one name.
  database->connection().Execute("create view [Live View] as select [id] from [Live Orders]");
  database->connection().Execute(
      "insert into [Live Orders] ([name], [price], [added], [photo]) values (N'Grüße', 12.50, "
      "'2001-02-03T04:05:06.997', 0x00FF00), (N'Bob', null, '2024-12-31T23:59:59', null)");

  const auto databases = source.GetDatabases();
  ASSERT_TRUE(databases.has_value());
  // Contains rather than an exact list, since a live server has databases of its own besides the
  // one made here.
  EXPECT_THAT(*databases, Contains(database->name()));
  EXPECT_EQ(source.GetTablesFromDatabase(),
            engine::NameList{
                expectedFrom<std::string>(*server, differs::lowercasedCatalogueNames, "Live Orders", "live orders")});
  // The fixture's own database already has this name, so the call must return false and raise one
  // error event.
  EXPECT_FALSE(source.CreateDatabase(database->name()));
  EXPECT_THAT(events.events, ElementsAre(expectedFrom(
                                 *server, differs::existingDatabaseCreated,
                                 "ErrorOccured(Database " + database->name() + " already exists. | 16 | MS SQL Server)",
                                 "ErrorOccured(Unexpected Error No. 33557097 - Database '" + database->name() +
                                     "' already exists. Choose a different database name. | 16 | MS SQL Server)")));

  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  engine::MySqlDatabase destination(host);
  destination.setServer(mariaDb.host);
  destination.setPortNo(static_cast<std::uint16_t>(mariaDb.port));
  destination.setUserId(mariaDb.user);
  destination.setPassword(mariaDb.password);
  destination.setDbName(mysql.name());
  source.setCopyTableContent(true);
  source.setConvertMode(engine::ConvertModeOverwrite);
  // Drops the event of the refused CreateDatabase; the exact sequences below would otherwise begin
  // with it.
  events.events.clear();
  source.TransferToDest(destination, {"Live Orders"});
  // Without sp_help the table fails before its rows are copied, yet the run still closes with
  // ConversionEnded. No rows reached MariaDB, so the row checks are left out here.
  if (server->kind == testsupport::LiveMsSqlKind::Babelfish) {
    EXPECT_THAT(
        events.folded(),
        ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Live Orders)",
                    "ErrorOccured(Error no. -2147217900 - 'sp_help' is not currently supported in Babelfish | 16 "
                    "| Unexpected error)",
                    "TableConversionFailed(Live Orders)", "ConversionEnded()"))
        << differs::spHelp.behaviour;
    return;
  }
  EXPECT_THAT(events.folded(), ElementsAre("ConversionStarted(1, false)", "TableConversionStarted(Live Orders)",
                                           "TableContentTransferStarted(Live Orders, 2)", "TableRecordConverted() x 2",
                                           "TableConversionSuccessed(Live Orders)", "ConversionEnded()"));
  EXPECT_THAT(host.messages, IsEmpty());
  // ifnull and hex make NULL and binary values comparable as text. 0x00FF00 has zero bytes at both
  // ends, and .997 shows that milliseconds survive.
  EXPECT_THAT(
      query("select id, name, ifnull(price, 'NULL'), added, ifnull(hex(photo), 'NULL') from `Live Orders` "
            "order by id"),
      ElementsAre("1\tGrüße\t12.50\t2001-02-03 04:05:06.997\t00FF00", "2\tBob\tNULL\t2024-12-31 23:59:59.000\tNULL"));
  EXPECT_THAT(query("select extra from information_schema.columns where table_schema = database() and "
                    "column_name = 'id'"),
              ElementsAre("auto_increment"));
}

}  // namespace
