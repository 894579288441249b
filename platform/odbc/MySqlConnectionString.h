#pragma once
// The engine's "Driver={MySql ODBC 3.51 Driver};Password=...;User ID=...;Server=...;port=...;
// option=16387[;Database=...]" as a MariaDB Connector/ODBC string: every value braced, TCP also
// for "localhost", the port always used, UTF-8 (utf8mb4) as the client character set, results
// streamed rather than read whole into the client.
#include <string>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Providers.h"

namespace odbc {

std::string mySqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings);

// The option bits of the engine's string (a decimal number; 0 when missing or unreadable).
unsigned long mySqlOptionBits(const ado::ConnectionProperties& properties);
inline constexpr unsigned long mySqlOptionBigIntAsInt = 16384;

}  // namespace odbc
