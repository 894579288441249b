// A whole MS SQL to MySQL transfer from the recorded SQL Server through the real backend and
// FreeTDS to its TDS port gives what the same transfer gives from the server in process: the same
// events, and the same tables, keys and rows in MariaDB.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/MariaDbDestination.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testsupport::MariaDbDestination;

// The rows are chosen to strain the transfer: a character outside Latin-1, nulls, a quote within a
// text, a zero byte in binary data and a note of 5000 characters, more than the 4000 that a sized
// nvarchar can hold. The identity values 10 and 11 follow the seed and step of the column, and
// both orders point at existing customers, so the foreign key can be created.
void addShop(testsupport::RecordedSqlServer& server) {
  server.database("Shop")
      .table("Customers")
      .column("id", "int not null")
      .column("name", "nvarchar(40) not null", "(N'none')")
      .column("email", "varchar(100)")
      .primaryKey("PK_Customers", {"id"})
      .uniqueIndex("UQ_email", {"email"})
      .row({1, "Ann ☃", "ann@example.com"})
      .row({2, "Bob", nullptr})
      .table("Order Details")
      .column("id", "int identity(10,1)")
      .column("customer", "int")
      .column("price", "decimal(10,2)")
      .column("placed", "datetime", "(getdate())")
      .column("note", "nvarchar(max)")
      .column("data", "varbinary(10)")
      .primaryKey("PK_Order_Details", {"id"})
      .index("IX_customer", {"customer"})
      .foreignKey("FK_customer", {"customer"}, "Customers", {"id"}, ado::adRICascade)
      .row({10, 1, "12.5", "2001-02-03 04:05:06", "it's", ado::Bytes{0, 255}})
      .row({11, 2, nullptr, nullptr, std::string(5000, 'n'), nullptr});
}

// Holds what the two runs are compared by. The contents have one text per query, in the order in
// which transfer() runs them, so an index into them depends on that order.
struct Outcome {
  std::vector<std::string> events;
  std::vector<std::string> contents;
};

// Builds everything anew for each run, so the second starts from the same state as the first. The
// order of the locals matters: they are destroyed in reverse, so the source goes before the events
// it reports to, and the wire before the server it was given.
Outcome transfer(bool overTheWire) {
  testsupport::RecordedSqlServer server;
  addShop(server);
  testsupport::RecordedSqlServerWire wire{server};
  // Both runs use the same provider name, so the engine code is the same and only what answers
  // behind that name differs.
  ado::provider::ScopedProvider useSource{"SQLOLEDB.1", overTheWire ? odbc::makeMsSqlProvider({}) : server.provider()};
  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  testsupport::ScratchDatabase mysql{"wire"};
  MariaDbDestination destination{host, mysql.name()};
  engine::MsSqlDatabase source{host};
  source.setServer(overTheWire ? "127.0.0.1" : "localhost");
  source.setPortNo(static_cast<std::uint16_t>(overTheWire ? wire.port() : 1433));
  source.setUserId("sa");
  source.setDbName("Shop");
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.setEvents(&events);

  Outcome run;
  const auto tables = source.GetTablesFromDatabase();
  EXPECT_TRUE(tables.has_value());
  // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value.
  // Leaving here avoids reading an empty optional; the empty outcome then fails the caller's
  // checks.
  if (!tables) return run;
  EXPECT_THAT(*tables, testing::ElementsAre("Customers", "Order Details"));
  source.TransferToDest(destination, *tables);
  run.events = events.folded();
  // Each query sorts its rows, because the comparison is of plain text and an unsorted result
  // could differ without a real difference. The long note is reduced to its MD5 and binary data to
  // hex, which keeps a failure readable.
  for (const char* query :
       {"select table_name, column_name, column_type, is_nullable, ifnull(column_default, '-') from "
        "information_schema.columns where table_schema = database() order by table_name, ordinal_position",
        "select table_name, index_name, non_unique, seq_in_index, column_name from information_schema.statistics "
        "where table_schema = database() order by table_name, index_name, seq_in_index",
        "select constraint_name, update_rule, delete_rule from information_schema.referential_constraints where "
        "constraint_schema = database() order by constraint_name",
        "select id, name, hex(email) from Customers order by id",
        "select id, customer, price, placed, md5(note), hex(data) from `Order Details` order by id"}) {
    run.contents.push_back(mysql.run(query));
  }
  return run;
}

TEST(RecordedServerWireTransfer, AWholeTransferThroughFreeTdsEqualsTheOneInProcess) {
  const Outcome local = transfer(false);
  const Outcome remote = transfer(true);
  // Two runs that both did nothing would compare equal, so the local one must first have reported
  // something.
  ASSERT_FALSE(local.events.empty());
  EXPECT_EQ(remote.events, local.events);
  EXPECT_EQ(remote.contents, local.contents);
  // Index 3 is the query on Customers. Finding the name there proves that rows arrived and that
  // its snowman survived, which equality alone would not show.
  EXPECT_THAT(local.contents.at(3), testing::HasSubstr("Ann ☃"));
}

}  // namespace
