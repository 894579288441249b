#pragma once
// The SQLOLEDB connection strings the engine builds, turned into FreeTDS ODBC connection strings.
#include <string>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Providers.h"

namespace odbc {

// Reads "Data Source" (or "Server"), "port", "User ID", "Password", "Integrated Security" and
// "Database" (or "Initial Catalog"). Every value goes in braces, so no value can add a keyword
// (one holding "};", which FreeTDS cannot take, fails as a connect error, 0x80004005);
// "Integrated Security=SSPI" becomes a trusted (Kerberos) login without user and password. The
// port is always used: an instance name after "\" in the server is dropped, since FreeTDS would
// ask the server's browser for that instance's port instead.
std::string msSqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings);

}  // namespace odbc
