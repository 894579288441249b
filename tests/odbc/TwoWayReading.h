#pragma once
// A statement's first result read two ways, for tests that expect the two to agree: through
// StatementResults, in blocks of rows where it fetches so, and as results were read before they
// came in blocks (one SQLFetch per row, one SQLGetData per value).
#include <sqlext.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Variant.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/StatementResults.h"
#include "platform/odbc/Utf16.h"
#include "platform/odbc/ValueReader.h"

namespace ado {
inline void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
}  // namespace ado

namespace twoway {

using Variant = ado::Variant;
using Rows = std::vector<std::vector<Variant>>;

// The rows of a statement's first result, and the failure that ended them, if one did.
struct Reading {
  Rows rows;
  std::optional<std::pair<std::int32_t, std::string>> failure;
  std::size_t rowsPerFetch = 0;
};

inline Reading throughBlocks(odbc::ConnectionPool& pool, const std::string& sql,
                             std::vector<odbc::ColumnReading>* columns = nullptr,
                             const std::vector<Variant>& parameters = {}) {
  Reading reading;
  try {
    auto results = pool.query(sql, parameters);
    reading.rowsPerFetch = results->rowsPerFetch();
    if (columns) *columns = results->columns();
    std::vector<Variant> row;
    while (results->fetch(row)) reading.rows.push_back(row);
  } catch (const ado::Error& failure) {
    reading.failure.emplace(failure.Number(), failure.Description());
  }
  return reading;
}

// As results were read before they came in blocks: one SQLFetch per row, one SQLGetData per value.
inline Reading valueByValue(odbc::ConnectionPool& pool, const std::string& sql,
                            const std::vector<odbc::ColumnReading>& columns) {
  Reading reading;
  auto lease = pool.acquire();
  odbc::StatementHandle statement(lease.connection());
  odbc::Utf16 text = odbc::toUtf16(sql);
  odbc::ValueReader reader(pool.backend());
  try {
    odbc::check(SQLExecDirectW(statement.get(), text.data(), static_cast<SQLINTEGER>(text.size())), statement.get(),
                lease);
    for (;;) {
      const SQLRETURN rc = SQLFetch(statement.get());
      if (rc == SQL_NO_DATA) break;
      odbc::check(rc, statement.get(), lease);
      std::vector<Variant> row;
      for (std::size_t i = 0; i < columns.size(); ++i)
        row.push_back(reader.read(statement.get(), static_cast<SQLUSMALLINT>(i + 1), columns[i].reading));
      reading.rows.push_back(std::move(row));
    }
  } catch (const ado::Error& failure) {
    reading.failure.emplace(failure.Number(), failure.Description());
  }
  return reading;
}

}  // namespace twoway
