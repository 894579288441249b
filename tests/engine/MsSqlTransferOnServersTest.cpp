// The MS SQL side as a source, through each MS SQL counterpart (the recorded server in process and
// through FreeTDS on its TDS port, the live server; Babelfish through the sp_help stand-in), into the
// test run's MariaDB server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/MariaDb.h"
#include "tests/support/MsSqlCounterpart.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
namespace differs = testsupport::differs;
using testsupport::expectedFrom;

// Runs one transfer against each MS SQL counterpart, the test parameter. The base class supplies
// server with its login and database; this class adds the engine source, the event recorder and
// the scratch MariaDB database. source is declared after host and events, so it is destroyed
// before them.
class MsSqlTransferOnServers : public testsupport::MsSqlCounterpartTest {
 protected:
  void SetUp() override {
    MsSqlCounterpartTest::SetUp();
    // A skip in the base SetUp returns just from that function. Without this check the lines below
    // would go on with a server that may not be there.
    if (IsSkipped()) return;
    source.setServer(server->login().host);
    source.setPortNo(static_cast<std::uint16_t>(server->login().port));
    source.setUserId(server->login().user);
    source.setPassword(server->login().password);
    source.setDbName(server->database());
    source.setEvents(&events);
  }

  // One string per output line, its fields joined by tabs; a result without rows gives an empty
  // vector.
  std::vector<std::string> query(const std::string& sql) const {
    std::vector<std::string> lines;
    std::istringstream out(mysql.run(sql));
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    return lines;
  }

  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  engine::MsSqlDatabase source{host};
  testsupport::ScratchDatabase mysql{"live"};
};

TEST_P(MsSqlTransferOnServers, ListsAndTransfersATable) {
  server->execute(
      "create table [Live Orders] ([id] int identity primary key, [name] nvarchar(40) not null default N'x', "
      "[price] decimal(10,2) null, [added] datetime not null default getdate(), [photo] varbinary(max) null)");
  // recorded() is null for the counterparts that take the view as plain SQL. Either branch leaves
  // a view beside the table, so the listing below also proves that views are left out.
  if (testsupport::RecordedSqlServer* recorded = server->recorded()) {
    recorded->database(server->database()).view("Live View").column("id", "int");  // it runs no CREATE VIEW
  } else {
    server->execute("create view [Live View] as select [id] from [Live Orders]");
  }
  // The rows cover non-ASCII text, NULLs, milliseconds and zero bytes at both ends of a binary
  // value.
  server->execute(
      "insert into [Live Orders] ([name], [price], [added], [photo]) values (N'Grüße', 12.50, "
      "'2001-02-03T04:05:06.997', 0x00FF00), (N'Bob', null, '2024-12-31T23:59:59', null)");

  EXPECT_EQ(source.GetTablesFromDatabase(),
            engine::NameList{expectedFrom<std::string>(server->login(), differs::lowercasedCatalogueNames,
                                                       "Live Orders", "live orders")});

  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  engine::MySqlDatabase destination(host);
  destination.setServer(mariaDb.host);
  destination.setPortNo(static_cast<std::uint16_t>(mariaDb.port));
  destination.setUserId(mariaDb.user);
  destination.setPassword(mariaDb.password);
  destination.setDbName(mysql.name());
  source.setCopyTableContent(true);
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.TransferToDest(destination, {"Live Orders"});
  // On Babelfish the table keeps its catalogued name (differs::lowercasedCatalogueNames), and the
  // default of [name] comes as Babelfish writes it, which MySQL has no equal for
  // (differs::defaultDefinitions).
  const std::string created =
      expectedFrom<std::string>(server->login(), differs::lowercasedCatalogueNames, "Live Orders", "live orders");
  // The start and success events carry the name as it was asked for, while the content event and
  // the MariaDB table carry the name in created. On Babelfish these differ: Live Orders against
  // live orders.
  std::vector<std::string> expectedEvents{"ConversionStarted(1, false)", "TableConversionStarted(Live Orders)"};
  if (server->isBabelfish()) {
    // The left-out default adds one report between the table's start and its rows; the table is
    // still converted.
    expectedEvents.push_back(
        "ErrorOccured(The default CAST(('x') AS nvarchar(1)) of column name of table live orders has no equal in "
        "MySQL and is left out | 64 | Column Definition)");
  }
  expectedEvents.insert(expectedEvents.end(),
                        {"TableContentTransferStarted(" + created + ", 2)", "TableRecordConverted() x 2",
                         "TableConversionSuccessed(Live Orders)", "ConversionEnded()"});
  EXPECT_THAT(events.folded(), testing::ElementsAreArray(expectedEvents));
  EXPECT_THAT(host.messages, IsEmpty());
  EXPECT_THAT(
      query("select id, name, ifnull(price, 'NULL'), added, ifnull(hex(photo), 'NULL') from `" + created +
            "` order by id"),
      ElementsAre("1\tGrüße\t12.50\t2001-02-03 04:05:06.997\t00FF00", "2\tBob\tNULL\t2024-12-31 23:59:59.000\tNULL"));
  // The identity property has to arrive as auto_increment; the explicit ids 1 and 2 alone would
  // not show it.
  EXPECT_THAT(query("select extra from information_schema.columns where table_schema = database() and "
                    "column_name = 'id'"),
              ElementsAre("auto_increment"));
}

// Makes one instance of each TEST_P per counterpart, named by msSqlCounterpartName.
INSTANTIATE_TEST_SUITE_P(Servers, MsSqlTransferOnServers, testsupport::allMsSqlCounterparts(),
                         testsupport::msSqlCounterpartName);

}  // namespace
