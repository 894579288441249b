#pragma once
// The real backends of platform/ado, over unixODBC.
#include <string>

namespace odbc {

struct DriverSettings {
  std::string mySqlDriver = "MariaDB Unicode";  // ODBC driver for MySQL and MariaDB
  std::string msSqlDriver = "FreeTDS";          // ODBC driver for MS SQL Server
  std::string tdsVersion = "7.4";
  // Bounds, in seconds, of every wait on the MySQL side, where the driver bounds none itself.
  int mySqlLoginTimeout = 15;          // ADO's ConnectionTimeout
  int mySqlCommandTimeout = 30;        // ADO's CommandTimeout: an answer, a row, a lock
  int mySqlLongCommandTimeout = 3600;  // statements that rightly run long on big tables (foreign keys)
};

// Registers the MS SQL Server backend under "SQLOLEDB.1" and "SQLOLEDB", and the MySQL backend
// under "MySql ODBC 3.51 Driver", in ado::provider::ProviderRegistry.
void registerProviders(const DriverSettings& settings = {});

}  // namespace odbc
