#include "platform/odbc/ParameterArrays.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

namespace {

using Kind = ado::Variant::Kind;

// As for one row: past these lengths a value goes as a long type, which does not go in a slot.
constexpr std::size_t longTextUnits = 4000;
constexpr std::size_t longBinaryBytes = 8000;

std::optional<Kind> kindOf(const std::optional<ado::Variant>& value) {
  if (value->isNull() || value->isEmpty()) return std::nullopt;
  const Kind kind = value->kind();
  return kind == Kind::Currency ? Kind::Decimal : kind;  // both go as their text
}

// The field's kind over all rows; nullopt when only Null; Kind::Empty when kinds are mixed.
std::optional<Kind> columnKind(const std::vector<const RowValues*>& rows, std::size_t field) {
  std::optional<Kind> kind;
  for (const RowValues* row : rows) {
    const auto k = kindOf((*row)[field]);
    if (!k) continue;
    if (kind && *kind != *k) return Kind::Empty;
    kind = k;
  }
  return kind;
}

SQLSMALLINT decimalScale(const std::string& text) {
  const auto point = text.find('.');
  return point == std::string::npos ? 0 : static_cast<SQLSMALLINT>(text.size() - point - 1);
}

}  // namespace

bool ParameterArrays::fit(const std::vector<const RowValues*>& rows) {
  const RowValues& first = *rows.front();
  for (std::size_t field = 0; field < first.size(); ++field) {
    if (!first[field]) continue;
    const auto kind = columnKind(rows, field);
    if (kind == Kind::Empty) return false;
    for (const RowValues* row : rows) {
      const ado::Variant& v = *(*row)[field];
      if (v.kind() == Kind::Text && v.get<std::string>()->size() > longTextUnits) return false;
      if (v.kind() == Kind::Binary && v.bytes().size() > longBinaryBytes) return false;
    }
  }
  return true;
}

void ParameterArrays::bind(SQLHSTMT statement, const std::vector<const RowValues*>& rows, const Backend& backend) {
  const std::size_t count = rows.size();
  const RowValues& first = *rows.front();
  columns_.clear();
  SQLUSMALLINT marker = 0;
  for (std::size_t field = 0; field < first.size(); ++field) {
    if (!first[field]) continue;
    Column& column = columns_.emplace_back();
    column.indicators.assign(count, SQL_NULL_DATA);
    const auto kind = columnKind(rows, field);
    SQLSMALLINT cType = SQL_C_CHAR;
    SQLSMALLINT sqlType = SQL_VARCHAR;
    std::size_t slot = 1;
    SQLULEN size = 1;
    SQLSMALLINT digits = 0;
    // Each value's bytes in its slot, and its length in the indicator.
    const auto fill = [&](auto&& bytesOf) {
      std::vector<std::string> pieces(count);
      for (std::size_t r = 0; r < count; ++r) {
        const ado::Variant& v = *(*rows[r])[field];
        if (v.isNull() || v.isEmpty()) continue;
        pieces[r] = bytesOf(v);
        slot = std::max(slot, pieces[r].size());
      }
      column.data.assign(slot * count, 0);
      for (std::size_t r = 0; r < count; ++r) {
        const ado::Variant& v = *(*rows[r])[field];
        if (v.isNull() || v.isEmpty()) continue;
        std::memcpy(column.data.data() + r * slot, pieces[r].data(), pieces[r].size());
        column.indicators[r] = static_cast<SQLLEN>(pieces[r].size());
      }
    };
    const auto fixed = [&](auto sample, SQLSMALLINT c, SQLSMALLINT s, SQLULEN columnSize, auto&& valueOf) {
      using T = decltype(sample);
      cType = c, sqlType = s, size = columnSize, slot = sizeof(T);
      column.data.assign(sizeof(T) * count, 0);
      for (std::size_t r = 0; r < count; ++r) {
        const ado::Variant& v = *(*rows[r])[field];
        if (v.isNull() || v.isEmpty()) continue;
        const T value = valueOf(v);
        std::memcpy(column.data.data() + r * sizeof(T), &value, sizeof(T));
        column.indicators[r] = 0;
      }
    };
    switch (kind.value_or(Kind::Null)) {
      case Kind::Int64:
        fixed(SQLBIGINT{}, SQL_C_SBIGINT, SQL_BIGINT, 19, [](const ado::Variant& v) { return *v.get<std::int64_t>(); });
        break;
      case Kind::UInt64:
        fixed(SQLUBIGINT{}, SQL_C_UBIGINT, SQL_BIGINT, 20,
              [](const ado::Variant& v) { return *v.get<std::uint64_t>(); });
        break;
      case Kind::Single:
        fixed(SQLREAL{}, SQL_C_FLOAT, SQL_REAL, 7, [](const ado::Variant& v) { return *v.get<float>(); });
        break;
      case Kind::Double:
        fixed(SQLDOUBLE{}, SQL_C_DOUBLE, SQL_DOUBLE, 15, [](const ado::Variant& v) { return *v.get<double>(); });
        break;
      case Kind::Boolean:
        fixed(static_cast<unsigned char>(0), SQL_C_BIT, SQL_BIT, 1,
              [](const ado::Variant& v) { return static_cast<unsigned char>(*v.get<bool>() ? 1 : 0); });
        break;
      case Kind::Decimal:
        sqlType = SQL_DECIMAL;
        fill([&](const ado::Variant& v) {
          std::string text = v.toText();
          size = std::max<SQLULEN>(size, static_cast<SQLULEN>(std::count_if(
                                             text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })));
          digits = std::max(digits, decimalScale(text));
          return text;
        });
        break;
      case Kind::DateTime:
        // As text, so the server itself reads zero dates and fractions of seconds.
        fill([](const ado::Variant& v) { return v.toText(); });
        size = slot;
        break;
      case Kind::Text:
        cType = SQL_C_WCHAR;
        sqlType = SQL_WVARCHAR;
        fill([](const ado::Variant& v) {
          const Utf16 wide = toUtf16(*v.get<std::string>());
          return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(SQLWCHAR));
        });
        size = std::max<SQLULEN>(1, slot / sizeof(SQLWCHAR));
        break;
      case Kind::Binary:
        cType = SQL_C_BINARY;
        sqlType = SQL_VARBINARY;
        fill([](const ado::Variant& v) { return std::string(v.bytes().begin(), v.bytes().end()); });
        size = slot;
        break;
      default:  // only NULLs
        column.data.assign(count, 0);
        break;
    }
    check(SQLBindParameter(statement, ++marker, SQL_PARAM_INPUT, cType, sqlType, size, digits, column.data.data(),
                           static_cast<SQLLEN>(slot), column.indicators.data()),
          SQL_HANDLE_STMT, statement, backend);
  }
}

}  // namespace odbc
