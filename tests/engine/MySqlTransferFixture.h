#pragma once
// The MySQL to MS SQL transfer under test: a scratch database on the private MariaDB server as the
// source, the recorded SQL Server (database "Dest") as the destination.
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace testsupport {

class MySqlTransfer : public testing::Test {
 protected:
  MySqlTransfer() {
    server.database("Dest");
    source.setServer(mariaDb().host);
    source.setPortNo(static_cast<std::uint16_t>(mariaDb().port));
    source.setUserId(mariaDb().user);
    source.setPassword(mariaDb().password);
    source.setEvents(&events);
    destination.setServer("localhost");
    destination.setPortNo(1433);
    destination.setUserId("sa");
    destination.setDbName("Dest");
  }

  void transfer(const ScratchDatabase& from, const engine::NameList& tables) {
    source.setDbName(from.name());
    source.TransferToDest(destination, tables);
  }
  // The report of a listed table that the source does not have.
  static std::string missing(const std::string& table, const ScratchDatabase& from) {
    return "ErrorOccured(Table " + table + " does not exist in the source database  '" + from.name() +
           "' | 16 | MS SQL Server)";
  }
  const RecordedTable& received(std::string_view table) const { return server.table("Dest", table); }

  RecordedSqlServer server;
  ado::provider::ScopedProvider mySql{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  ado::provider::ScopedProvider recorded{"SQLOLEDB.1", server.provider()};
  TestHost host;
  RecordingEvents events;
  engine::MySqlDatabase source{host};
  engine::MsSqlDatabase destination{host};
};

}  // namespace testsupport
