#include "platform/odbc/RowBlock.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/ValueReader.h"

namespace odbc {

namespace {

// A block is a few hundred kilobytes whatever the table, so memory stays flat.
constexpr std::size_t blockBytes = std::size_t{256} * 1024;
constexpr std::size_t mostRows = 256;
// A slot wider than this makes its column a long one.
constexpr std::size_t widestSlot = 8192;
// The buffer of a long column bound in a result fetched a row at a time.
constexpr std::size_t longColumnSlot = 4096;
// The values kept as text (numbers, dates, GUIDs) are short: 65 digits, sign, point, terminator.
constexpr std::size_t textOfValueSlot = 128;
constexpr std::uint64_t longestTextOfValue = 100;

std::size_t terminatorOf(SQLSMALLINT cType) {
  return cType == SQL_C_WCHAR ? sizeof(SQLWCHAR) : cType == SQL_C_CHAR ? 1 : 0;
}

// The slot that holds every value of the column, terminator included; nullopt for a long column.
std::optional<std::size_t> slotFor(const RowBlock::Column& column) {
  std::optional<std::size_t> width;
  switch (column.reading) {
    case ValueReading::Integer:
    case ValueReading::UnsignedInteger:
    case ValueReading::Double:
    case ValueReading::Single:  // fetched as a double, see boundType
      return sizeof(std::int64_t);
    case ValueReading::Boolean:
      return sizeof(unsigned char);
    case ValueReading::Decimal:
    case ValueReading::Currency:
    case ValueReading::DateTime:
    case ValueReading::Guid:
      if (column.size > 0 && column.size <= longestTextOfValue) width = textOfValueSlot;
      break;
    case ValueReading::Text:
      // A character of the server's text is one UTF-16 unit at most: nchar and nvarchar count
      // units, and the code pages of char and varchar have no character beyond the first plane.
      if (column.size > 0 && column.size < widestSlot) width = (column.size + 1) * sizeof(SQLWCHAR);
      break;
    case ValueReading::Utf8Text:
      if (column.size > 0 && column.size < widestSlot) width = column.size * 4;  // UTF-8, 4 bytes at most
      break;
    case ValueReading::Binary:
      if (column.size > 0) width = column.size;
      break;
  }
  if (width && *width > widestSlot) return std::nullopt;
  return width;
}

// Connector/ODBC 3.1 steps through an array of SQL_C_FLOAT by more than a float, so a single comes
// as a double, which holds it exactly.
SQLSMALLINT boundType(ValueReading reading) {
  return reading == ValueReading::Single ? static_cast<SQLSMALLINT>(SQL_C_DOUBLE) : cTypeOf(reading);
}

}  // namespace

RowBlock::RowBlock(SQLHSTMT statement, const std::vector<Column>& columns, SQLUINTEGER getDataExtensions,
                   const Backend& backend)
    : statement_(statement), bindings_(columns.size()) {
  std::vector<std::optional<std::size_t>> slots;
  std::size_t rowWidth = 0;
  bool allFit = true;
  for (const Column& column : columns) {
    readings_.push_back(column.reading);
    slots.push_back(slotFor(column));
    if (slots.back())
      rowWidth += *slots.back() + sizeof(SQLLEN);
    else
      allFit = false;
  }
  if (allFit && rowWidth > 0) capacity_ = std::clamp<std::size_t>(blockBytes / rowWidth, 1, mostRows);

  // SQLGetData after bound columns: for unbound columns before a bound one it needs
  // SQL_GD_ANY_COLUMN, for a bound one SQL_GD_BOUND.
  const bool anyColumn = (getDataExtensions & SQL_GD_ANY_COLUMN) != 0;
  const bool boundToo = anyColumn && (getDataExtensions & SQL_GD_BOUND) != 0;
  bool pastLong = false;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    Binding& binding = bindings_[i];
    binding.cType = boundType(columns[i].reading);
    if (slots[i] && (anyColumn || !pastLong)) {
      binding.width = *slots[i];
    } else if (!slots[i] && boundToo) {
      binding.width = longColumnSlot;
      binding.mayOverflow = true;
    } else {
      pastLong = pastLong || !slots[i];
      continue;
    }
    binding.bound = true;
    binding.room = binding.width - terminatorOf(binding.cType);
    binding.data.resize(binding.width * capacity_);
    binding.lengths.resize(capacity_);
  }
  statuses_.resize(capacity_);

  const auto set = [&](SQLINTEGER attribute, SQLPOINTER value) {
    check(SQLSetStmtAttrW(statement_, attribute, value, 0), SQL_HANDLE_STMT, statement_, backend);
  };
  check(SQLFreeStmt(statement_, SQL_UNBIND), SQL_HANDLE_STMT, statement_, backend);
  set(SQL_ATTR_ROW_BIND_TYPE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(SQL_BIND_BY_COLUMN)));
  set(SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(capacity_)));
  set(SQL_ATTR_ROWS_FETCHED_PTR, &fetched_);
  set(SQL_ATTR_ROW_STATUS_PTR, statuses_.data());
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    Binding& binding = bindings_[i];
    if (!binding.bound) continue;
    check(SQLBindCol(statement_, static_cast<SQLUSMALLINT>(i + 1), binding.cType, binding.data.data(),
                     static_cast<SQLLEN>(binding.width), binding.lengths.data()),
          SQL_HANDLE_STMT, statement_, backend);
  }
}

RowBlock::~RowBlock() {
  // Nothing of the driver's may point into the buffers once they are gone.
  SQLFreeStmt(statement_, SQL_UNBIND);
  SQLSetStmtAttrW(statement_, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
  SQLSetStmtAttrW(statement_, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
}

SQLRETURN RowBlock::fetch() {
  fetched_ = 0;
  return SQLFetch(statement_);
}

RowBlock::Source RowBlock::source(std::size_t row, std::size_t column) const noexcept {
  const Binding& binding = bindings_[column];
  if (!binding.bound) return Source::GetData;
  const SQLLEN length = binding.lengths[row];
  if (length == SQL_NULL_DATA || (length != SQL_NO_TOTAL && static_cast<std::size_t>(length) <= binding.room))
    return Source::Block;
  return binding.mayOverflow ? Source::GetData : Source::Truncated;
}

ado::Variant RowBlock::value(std::size_t row, std::size_t column) const {
  using ado::Variant;
  const Binding& binding = bindings_[column];
  const SQLLEN length = binding.lengths[row];
  if (length == SQL_NULL_DATA) return Variant::null();
  const char* slot = binding.data.data() + row * binding.width;
  const auto fixed = [slot](auto value) {
    std::memcpy(&value, slot, sizeof value);
    return value;
  };
  switch (readings_[column]) {
    case ValueReading::Integer:
      return Variant::fromInt(fixed(SQLBIGINT{}));
    case ValueReading::UnsignedInteger:
      return Variant::fromUInt(fixed(SQLUBIGINT{}));
    case ValueReading::Single:
      return Variant::fromSingle(static_cast<SQLREAL>(fixed(SQLDOUBLE{})));
    case ValueReading::Double:
      return Variant::fromDouble(fixed(SQLDOUBLE{}));
    case ValueReading::Boolean:
      return Variant::fromBool(fixed(static_cast<unsigned char>(0)) != 0);
    default:
      return variableValue(readings_[column], slot, static_cast<std::size_t>(length));
  }
}

}  // namespace odbc
