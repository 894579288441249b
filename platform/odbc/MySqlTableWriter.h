#pragma once
// A MySQL table opened for adding rows. It never reads the table's rows: it reads the columns
// from information_schema, checks each assignment against its column, and writes the rows with
// prepared INSERTs of the fields that were assigned: many rows to one INSERT where the table's
// engine and the SQL mode make that statement all or nothing, else one row to each.
#include <memory>
#include <string>

#include "platform/ado/Provider.h"
#include "platform/odbc/ConnectionPool.h"

namespace odbc {

// `source` is the table name in back quotes. A table that does not exist fails as the server
// says so (0x80040E14, 1146).
std::unique_ptr<ado::provider::TableWriter> openMySqlTable(std::shared_ptr<ConnectionPool> pool,
                                                           const std::string& source, bool bigIntAsInteger);

}  // namespace odbc
