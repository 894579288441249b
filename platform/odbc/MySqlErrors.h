#pragma once
// MariaDB Connector/ODBC's diagnostics as the engine reads them: a statement or row that the
// server refuses is 0x80040E14 with the server's number (1062 duplicate key, 1050 table exists,
// ...), a timeout 0x80040E31 (also a server that did not answer within the read or write timeout,
// 2013, and a lock wait that ran out, 1205), a lost link to the server 0x80004005; a failed connect is
// 0x80004005 with the client's or server's number in the first entry (2003 for a server that
// cannot be reached, also when the client reports it as 2002; 1045 access denied; 1049 unknown
// database).
#include "platform/ado/Error.h"
#include "platform/odbc/Diagnostics.h"

namespace odbc {

ado::Error mySqlStatementError(const Diagnostics& records);
ado::Error mySqlConnectError(const Diagnostics& records);

}  // namespace odbc
