/*
 * Lays out many rows as one array per assigned column and binds each array to a marker. The rows
 * must first pass the fit test, because the binding relies on one kind per column and does not
 * check it again. Each column has a block of equal slots, one per row, and an indicator per row
 * that holds the value's length or marks it as NULL. The driver reads these buffers when the
 * statement runs, so the object must stay alive and must not be bound again until then.
 */
#include "platform/odbc/ParameterArrays.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/Utf16.h"
#include "platform/odbc/Utf8Validation.h"

namespace odbc {

namespace {

using Kind = ado::Variant::Kind;

// As for one row: past these lengths a value goes as a long type, which does not go in a slot.
constexpr std::size_t longTextUnits = 4000;
constexpr std::size_t longBinaryBytes = 8000;

// Empty and Null are both sent as NULL and do not count towards a column's kind.
bool isNone(const ado::Variant& value) {
  return value.isNull() || value.isEmpty();
}

// The field must be assigned: the optional is read without a test.
std::optional<Kind> kindOf(const std::optional<ado::Variant>& value) {
  if (isNone(*value)) return std::nullopt;
  const Kind kind = value->kind();
  return kind == Kind::Currency ? Kind::Decimal : kind;  // both go as their text
}

// The field's kind over all rows; nullopt when only Null; Kind::Empty when kinds are mixed.
std::optional<Kind> columnKind(const std::vector<const RowValues*>& rows, std::size_t field) {
  std::optional<Kind> kind;
  for (const RowValues* row : rows) {
    const auto k = kindOf((*row)[field]);
    if (!k) continue;
    // Int64, Null, Int64 gives Int64, while Int64, Double gives Empty. Empty can serve as the mark
    // for mixed kinds because kindOf gives nullopt for an empty value.
    if (kind && *kind != *k) return Kind::Empty;
    kind = k;
  }
  return kind;
}

// The value must be a Decimal or a Currency; for another kind the second lookup would yield a null
// pointer.
std::string_view decimalText(const ado::Variant& value) {
  if (const auto* decimal = value.get<ado::Decimal>()) return decimal->text;
  return value.get<ado::Currency>()->text;
}

std::string_view bytesOf(const ado::Variant& value) {
  const ado::Bytes& bytes = value.bytes();
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// How one column is bound.
struct Binding {
  // The size and slot of 1 are minimums: a column of empty texts still gets storage, and so a data
  // pointer that is not null.
  SQLSMALLINT cType = SQL_C_CHAR;
  SQLSMALLINT sqlType = SQL_VARCHAR;
  SQLULEN size = 1;
  SQLSMALLINT digits = 0;
  std::size_t slot = 1;
};

}  // namespace

// "12.50" gives 5 - 2 - 1 = 2; a text without a point gives 0.
SQLSMALLINT decimalScale(std::string_view text) {
  const auto point = text.find('.');
  return static_cast<SQLSMALLINT>(point == std::string_view::npos ? 0 : text.size() - point - 1);
}

bool ParameterArrays::fit(const std::vector<const RowValues*>& rows) {
  // There must be at least one row. The first decides which fields count as assigned, and the
  // others are read at the same places without a test.
  const RowValues& first = *rows.front();
  for (std::size_t field = 0; field < first.size(); ++field) {
    if (!first[field]) continue;
    const auto kind = columnKind(rows, field);
    // A column of nothing but Nulls has no kind and passes.
    if (kind == Kind::Empty) return false;
    for (const RowValues* row : rows) {
      const ado::Variant& v = *(*row)[field];
      // The length is in UTF-8 bytes. Well-formed text never has more UTF-16 units than bytes, so
      // the limit also holds if it goes as UTF-16.
      if (v.kind() == Kind::Text && v.get<std::string>()->size() > longTextUnits) return false;
      if (v.kind() == Kind::Binary && v.bytes().size() > longBinaryBytes) return false;
    }
  }
  return true;
}

void ParameterArrays::bind(SQLHSTMT statement, const std::vector<const RowValues*>& rows, const Backend& backend,
                           TextEncoding texts) {
  const std::size_t count = rows.size();
  const RowValues& first = *rows.front();
  std::size_t bound = 0;
  for (std::size_t field = 0; field < first.size(); ++field) {
    if (!first[field]) continue;
    // Growing the list moves the column objects but not the storage inside their vectors, so
    // pointers already given to the driver stay valid.
    if (bound == columns_.size()) columns_.emplace_back();
    // Markers are numbered over the assigned fields alone: with fields 0 and 2 assigned, they are
    // markers 1 and 2.
    Column& column = columns_[bound++];
    // Each row starts as NULL, so the loops below can skip Nulls.
    column.indicators.assign(count, SQL_NULL_DATA);
    const auto valueAt = [&](std::size_t row) -> const ado::Variant& { return *(*rows[row])[field]; };
    Binding b;
    // Each value's bytes in a slot as long as the longest, and its length in the indicator.
    const auto fill = [&](auto&& bytesAt) {
      for (std::size_t r = 0; r < count; ++r)
        if (!isNone(valueAt(r))) b.slot = std::max(b.slot, bytesAt(r).size());
      // For "ab", Null, "abcd" the slot is 4 and the block 12 bytes; the third value starts at 8,
      // and the indicators are 2, NULL and 4. Unused bytes may hold leftovers, which the lengths
      // keep the driver from reading.
      column.data.resize(b.slot * count);
      for (std::size_t r = 0; r < count; ++r) {
        if (isNone(valueAt(r))) continue;
        const std::string_view bytes = bytesAt(r);
        std::memcpy(column.data.data() + r * b.slot, bytes.data(), bytes.size());
        column.indicators[r] = static_cast<SQLLEN>(bytes.size());
      }
    };
    // The same for values that are made into other bytes first.
    const auto fillMade = [&](auto&& make) {
      // The list grows but does not shrink, so a maker must replace the old content of its string.
      made_.resize(std::max(made_.size(), count));
      for (std::size_t r = 0; r < count; ++r)
        if (!isNone(valueAt(r))) make(valueAt(r), made_[r]);
      fill([&](std::size_t r) { return std::string_view(made_[r]); });
    };
    // The sample serves for its type alone; its value is not used.
    const auto fixed = [&](auto sample, SQLSMALLINT c, SQLSMALLINT s, SQLULEN columnSize, auto&& valueOf) {
      using T = decltype(sample);
      b.cType = c, b.sqlType = s, b.size = columnSize, b.slot = sizeof(T);
      column.data.assign(sizeof(T) * count, 0);
      for (std::size_t r = 0; r < count; ++r) {
        if (isNone(valueAt(r))) continue;
        const T value = valueOf(valueAt(r));
        std::memcpy(column.data.data() + r * sizeof(T), &value, sizeof(T));
        column.indicators[r] = 0;
      }
    };
    // A column of Nulls goes to the default branch. So would mixed kinds, and their values would
    // be sent as NULL, which is why fit has to refuse them beforehand.
    switch (columnKind(rows, field).value_or(Kind::Null)) {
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
        b.sqlType = SQL_DECIMAL;
        fill([&](std::size_t r) { return decimalText(valueAt(r)); });
        // One precision and one scale serve the whole column, so the largest of each is taken:
        // "1.5" and "123.25" give 5 digits and scale 2.
        for (std::size_t r = 0; r < count; ++r) {
          if (isNone(valueAt(r))) continue;
          const std::string_view text = decimalText(valueAt(r));
          b.size = std::max<SQLULEN>(b.size, static_cast<SQLULEN>(std::count_if(text.begin(), text.end(), [](char c) {
                                       return c >= '0' && c <= '9';
                                     })));
          b.digits = std::max(b.digits, decimalScale(text));
        }
        break;
      case Kind::DateTime:
        // As text, so the server itself reads zero dates and fractions of seconds.
        fillMade([](const ado::Variant& v, std::string& text) {
          text.clear();
          v.get<ado::DateTime>()->appendText(text);
        });
        b.size = b.slot;
        break;
      case Kind::Text: {
        const auto textAt = [&](std::size_t r) { return std::string_view(*valueAt(r).get<std::string>()); };
        // An array has a single C type, so one ill-formed text sends the whole column as UTF-16.
        bool utf8 = texts == TextEncoding::Utf8;
        for (std::size_t r = 0; r < count && utf8; ++r)
          utf8 = isNone(valueAt(r)) || utf8CodePointCount(textAt(r)).has_value();
        if (utf8) {
          fill(textAt);
          b.size = b.slot;
          break;
        }
        b.cType = SQL_C_WCHAR;
        b.sqlType = SQL_WVARCHAR;
        fillMade([](const ado::Variant& v, std::string& bytes) {
          const Utf16 wide = toUtf16(*v.get<std::string>());
          bytes.assign(reinterpret_cast<const char*>(wide.data()), wide.size() * sizeof(SQLWCHAR));
        });
        // The slot is in bytes and the size in UTF-16 units. If all texts are empty the slot is 1,
        // the division gives 0, and the minimum of 1 applies.
        b.size = std::max<SQLULEN>(1, b.slot / sizeof(SQLWCHAR));
        break;
      }
      case Kind::Binary:
        b.cType = SQL_C_BINARY;
        b.sqlType = SQL_VARBINARY;
        fill([&](std::size_t r) { return bytesOf(valueAt(r)); });
        b.size = b.slot;
        break;
      default:  // only NULLs
        // One byte per row matches the slot of 1 and keeps the data pointer from being null.
        column.data.assign(count, 0);
        break;
    }
    check(SQLBindParameter(statement, static_cast<SQLUSMALLINT>(bound), SQL_PARAM_INPUT, b.cType, b.sqlType, b.size,
                           b.digits, column.data.data(), static_cast<SQLLEN>(b.slot), column.indicators.data()),
          SQL_HANDLE_STMT, statement, backend);
  }
}

}  // namespace odbc
