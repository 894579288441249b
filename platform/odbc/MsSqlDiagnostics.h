#pragma once
// What MS SQL Server and FreeTDS report, turned into the Errors entries SQLOLEDB gave: the ADO
// number follows the SQLSTATE, driver prefixes are removed, and after a failed connect the
// server's number (17, 18456, 4060, 18452) stands in the entry at index 1, where the MS SQL side
// looks for it.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/odbc/Diagnostics.h"

namespace odbc {

// The source of the errors this backend throws.
inline constexpr std::string_view msSqlErrorSource = "Microsoft SQL Server";

// 23xxx: 0x80040E2F; HYT00, HYT01: 0x80040E31; 08xxx (the link to the server): 0x80004005;
// anything else: 0x80040E14.
std::int32_t msSqlStatementNumber(std::string_view sqlState);

// The Errors entries of a failed statement or batch, in the driver's order, their messages without
// the driver's prefixes ("[FreeTDS][SQL Server]"). Information records
// (SQLSTATE 01xxx, "The statement has been terminated.") take the number of the error before them.
ado::ErrorList msSqlStatementErrors(const Diagnostics& records);

// The Errors entries of a failed connect, all 0x80004005: the driver's general record first, then
// the record that tells why (a missing database, 4060, before an untrusted login, 18452, before a
// refused login, 18456, before any other number; FreeTDS's own numbers for a server it cannot
// reach become 17), then the rest in order. There are always at least two entries.
ado::ErrorList msSqlConnectErrors(const Diagnostics& records);

// The failure to throw for those entries: the first entry's number and description for a
// statement, the entry at index 1 for a connect.
ado::Error msSqlStatementError(const Diagnostics& records);
ado::Error msSqlConnectError(const Diagnostics& records);

}  // namespace odbc
