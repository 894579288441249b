#pragma once
// Rows bound to a one-row statement's "?" markers column by column, as arrays, so that the driver
// sends all of them in one exchange (a bulk execution). Each column's values must be of one kind
// (Null aside) and short enough for a slot of fixed size. The buffers are kept from one binding to
// the next, so that batch after batch of rows does not allocate them afresh.
#include <sql.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/Backend.h"
#include "platform/odbc/TextEncoding.h"

namespace odbc {

using RowValues = std::vector<std::optional<ado::Variant>>;  // unassigned fields are nullopt

// The digits after the point of a decimal's text, its scale as a parameter.
SQLSMALLINT decimalScale(std::string_view text);

class ParameterArrays {
 public:
  // False when the rows cannot go as arrays (mixed kinds in a column, a long value).
  static bool fit(const std::vector<const RowValues*>& rows);
  // Binds the assigned fields of `rows` (all assigned alike); the buffers stay valid until the
  // next binding. A column holding a text that is not well-formed UTF-8 goes as UTF-16 whatever
  // `texts` says, so that it is sent as a single row's parameter sends it.
  void bind(SQLHSTMT statement, const std::vector<const RowValues*>& rows, const Backend& backend, TextEncoding texts);

 private:
  struct Column {
    std::vector<unsigned char> data;
    std::vector<SQLLEN> indicators;
  };
  std::vector<Column> columns_;
  std::vector<std::string> made_;  // one column's values made as text, kept for their storage
};

}  // namespace odbc
