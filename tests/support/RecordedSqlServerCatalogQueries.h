#pragma once
// Inside the recorded SQL Server: selects over the catalogue views (sys.objects, sys.columns,
// sys.indexes, sys.index_columns, sys.key_constraints, sys.foreign_keys, sys.foreign_key_columns),
// answered from what the server holds. Each select item and each ORDER BY item is one of the
// expressions a catalogue query is written with ("c.name", "c.max_length", "db_name()",
// "object_definition(c.default_object_id)" ...); a condition `expression = 'literal'` filters
// the rows, the other conditions of such queries (o.type in ('U', 'V'), ...) hold for every row.
#include <optional>
#include <string_view>
#include <vector>

#include "tests/support/RecordedSqlServerExecutor.h"

namespace testsupport::recorded {

// The result of a select over the catalogue views, or nullopt for any other statement. Throws
// ServerError (208 for a view it does not hold, 207 for an expression it does not know).
std::optional<std::vector<ResultSet>> catalogQuery(State& state, const ConnectionContext& connection,
                                                   std::string_view text);

}  // namespace testsupport::recorded
