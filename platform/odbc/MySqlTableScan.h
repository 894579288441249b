#pragma once
// Connector/ODBC 3.1 reads every result whole into the client, so "select * from `t`" on a base
// table is read in pieces instead: inside one consistent snapshot (REPEATABLE READ, read only) on
// a connection of its own, by ranges of its primary key (or of a unique key over columns that
// are not null), each piece sized to a few megabytes. A table without such a key is read by
// LIMIT and OFFSET in the same snapshot. Rows come in key order, as InnoDB gives them anyway.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Provider.h"
#include "platform/odbc/ConnectionPool.h"

namespace odbc {

// The table of a statement that is exactly "select * from t" (t plain or in back quotes, any
// letter case, blanks around, no ";"); nullopt for every other statement.
std::optional<std::string> tableOfSelectAll(std::string_view statement);

// The rows of a base table of the connection's database, read in pieces; nullptr when `table` is
// no base table there (a view, say), which the caller then reads as it would any statement.
std::unique_ptr<ado::provider::ResultStream> scanMySqlTable(const std::shared_ptr<ConnectionPool>& pool,
                                                            const std::string& table);

}  // namespace odbc
