/*
 * Asks the source server for a table's row count and narrows the 64-bit answer to 32 bits.
 */
#include "engine/CountedRows.h"

#include <limits>

#include "platform/ado/Error.h"

namespace engine {

std::int32_t countedRows(ado::Connection& conSrc, const std::string& quotedTable) {
  ado::Recordset count = conSrc.Execute("select count(*) as Rows_No from " + quotedTable);
  const std::int64_t rows = count.Fields()["Rows_No"].Value().toInt64();
  // 2147483647 rows still pass; one more throws before the cast could change the value.
  if (rows > std::numeric_limits<std::int32_t>::max()) throw ado::Error(ado::errc::Overflow, "Tablora", "Overflow");
  return static_cast<std::int32_t>(rows);
}

}  // namespace engine
