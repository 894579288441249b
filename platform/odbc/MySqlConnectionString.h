#pragma once
// The engine's "Driver={MySql ODBC 3.51 Driver};Password=...;User ID=...;Server=...;port=...;
// option=16387[;Database=...]" as a MariaDB Connector/ODBC string: every value braced, TCP also
// for "localhost", the port always used, UTF-8 (utf8mb4) as the client character set, results
// streamed rather than read whole into the client.
#include <string>
#include <string_view>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Providers.h"

namespace odbc {

// Every wait is bounded, as Connector/ODBC bounds none by default: the login by the login timeout,
// the session's waits for table and row locks by the command timeout, and each answer the server
// owes (a row, the end of a statement) by the command timeout and a few seconds more, so that a
// lock wait ends with the server's answer rather than a cut connection. A server that stops answering so ends a
// statement with 2013 "Lost connection", a lock held too long with 1205.
std::string mySqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings);

// The same connection for statements that rightly run long (adding a foreign key to a filled
// table): the answer may take the long command timeout; lock waits keep their bound.
std::string mySqlLongOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings);

// Whether `statement` may rightly run long: it changes a table's definition ("ALTER TABLE") or
// builds an index ("CREATE [UNIQUE] INDEX"), which reads every row of a filled table.
bool isLongMySqlStatement(std::string_view statement);

// The option bits of the engine's string (a decimal number; 0 when missing or unreadable).
unsigned long mySqlOptionBits(const ado::ConnectionProperties& properties);
inline constexpr unsigned long mySqlOptionBigIntAsInt = 16384;

}  // namespace odbc
