#pragma once
// Connector/ODBC 3.1 reads every result whole into the client, so a whole base table ("select *
// from `t`", or one naming its columns) is read in chunks instead: inside one consistent snapshot
// (REPEATABLE READ, read only) on a connection of its own, by ranges of its primary key (or of a
// unique key over columns that are not null), each chunk sized to a few megabytes. A key whose
// comparison does not follow its order (ENUM, SET, BIT ...) orders the chunks, which are then
// taken by LIMIT and OFFSET, as is a table without such a key. Rows come in key order.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Provider.h"
#include "platform/odbc/ConnectionPool.h"

namespace odbc {

// A whole table read by "select * from t" or "select a, b from t".
struct SelectedTable {
  std::string table;
  std::vector<std::string> columns;  // none for "*"
  bool operator==(const SelectedTable&) const = default;
};

// The table and columns of a statement that is exactly "select * from t" or "select c1, c2 from t"
// (each name plain or in back quotes, any letter case, blanks around, no ";"); nullopt for every
// other statement.
std::optional<SelectedTable> selectedTable(std::string_view statement);

// The rows of a base table of the connection's database, read in chunks; nullptr when the table is
// no base table there (a view, say), which the caller then reads as it would any statement.
std::unique_ptr<ado::provider::ResultStream> scanMySqlTable(const std::shared_ptr<ConnectionPool>& pool,
                                                            const SelectedTable& selected);

}  // namespace odbc
