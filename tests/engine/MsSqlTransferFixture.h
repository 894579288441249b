#pragma once
// The MS SQL to MySQL transfer under test: the recorded SQL Server's "Shop" database as the source,
// a scratch database on the private MariaDB server as the destination, and the events of the run.
#include <cstdint>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/MariaDbDestination.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace testsupport {

struct MsSqlTransfer {
  // `scratch` names the destination database; the source copies rows in the given mode.
  MsSqlTransfer(const char* scratch, std::int16_t mode) : mysql{scratch} {
    server.database("Shop");
    source.setServer("localhost");
    source.setPortNo(1433);
    source.setUserId("sa");
    source.setDbName("Shop");
    source.setCopyTableContent(true);
    source.setConvertMode(mode);
    source.setEvents(&events);
  }

  RecordedSqlServer server;
  ado::provider::ScopedProvider useRecorded{"SQLOLEDB.1", server.provider()};
  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  TestHost host;
  RecordingEvents events;
  engine::MsSqlDatabase source{host};
  ScratchDatabase mysql;
  MariaDbDestination destination{host, mysql.name()};
};

}  // namespace testsupport
