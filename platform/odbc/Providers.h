#pragma once
// The real backends of platform/ado, over unixODBC.
#include <string>

namespace odbc {

struct DriverSettings {
  std::string mySqlDriver = "MariaDB Unicode";  // ODBC driver for MySQL and MariaDB
  std::string msSqlDriver = "FreeTDS";          // ODBC driver for MS SQL Server
  std::string tdsVersion = "7.4";
};

// Registers the MS SQL Server backend under "SQLOLEDB.1" and "SQLOLEDB", and the MySQL backend
// under "MySql ODBC 3.51 Driver", in ado::provider::ProviderRegistry.
void registerProviders(const DriverSettings& settings = {});

}  // namespace odbc
