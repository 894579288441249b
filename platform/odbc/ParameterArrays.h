#pragma once
// Rows bound to a one-row statement's "?" markers column by column, as arrays, so that the driver
// sends all of them in one exchange (a bulk execution). Each column's values must be of one kind
// (Null aside) and short enough for a slot of fixed size.
#include <sql.h>

#include <optional>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"

namespace odbc {

using RowValues = std::vector<std::optional<ado::Variant>>;  // unassigned fields are nullopt

class ParameterArrays {
 public:
  // False when the rows cannot go as arrays (mixed kinds in a column, a long value).
  static bool fit(const std::vector<const RowValues*>& rows);
  // Binds the assigned fields of `rows` (all assigned alike); the buffers live as long as this.
  void bind(SQLHSTMT statement, const std::vector<const RowValues*>& rows, const Backend& backend);

 private:
  struct Column {
    std::vector<unsigned char> data;
    std::vector<SQLLEN> indicators;
  };
  std::vector<Column> columns_;
};

}  // namespace odbc
