#pragma once
// The diagnostic records of a failed ODBC call: every record, not only the first.
#include <sql.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace odbc {

struct Diagnostic {
  std::string sqlState;
  std::int32_t nativeError = 0;
  std::string message;  // without the prefixes of driver manager, driver and server
  bool operator==(const Diagnostic&) const = default;
};
using Diagnostics = std::vector<Diagnostic>;

// Reads every record of the handle (SQLGetDiagRecW, 1, 2, ... until SQL_NO_DATA). Never empty: a
// call that failed without a record gets one that says so.
Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle);

// "[unixODBC][FreeTDS][SQL Server]Login failed" and "[ma-3.1.15]Access denied" lose their leading
// bracketed parts.
std::string stripDriverPrefixes(std::string_view message);

}  // namespace odbc
