/*
 * Turns source values into what the row copy writes. DataValue picks the value by the source
 * column's type and its entry in the column list, while fieldText goes by the kind the Variant
 * holds. DataValue leans on fieldText for sql_variant and on HexCodeGUID for GUIDs; Quote only
 * escapes and is called by neither.
 */
#include "engine/mssql_to_mysql/ValueText.h"

#include "engine/StrForm.h"
#include "platform/ado/Error.h"
#include "platform/ado/TypeGroups.h"

namespace engine::mssql_to_mysql {

namespace {

const ColumnInfo& entry(const ColumnInfoList& columns, std::size_t colIdx) {
  if (colIdx >= columns.size()) throw ado::Error(9, "Tablora", "Subscript out of range");
  return columns[colIdx];
}

// The Str form puts a blank where a minus sign would stand, so " 12.5" becomes "12.5" and "-12.5"
// stays as it is.
std::string withoutLeadingBlank(std::string text) {
  if (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

}  // namespace

ado::Variant DataValue(const ado::Variant& value, ado::DataTypeEnum type, const ColumnInfoList& columns,
                       std::size_t colIdx) {
  const ColumnInfo& column = entry(columns, colIdx);
  // Null is settled before the type is looked at, so a column that is not nullable gets its
  // default as text even when it holds numbers or dates.
  if (value.isNull()) return column.IsNullable ? ado::Variant::null() : ado::Variant::fromText(column.DefaultValue);
  if (isIntegerType(type) || isDateType(type) || isBinaryType(type)) return value;
  if (isFloatType(type) || isDecimalType(type)) return ado::Variant::fromText(withDecimalPoint(strForm(value)));
  switch (type) {
    case ado::adBSTR:
    case ado::adChar:
    case ado::adWChar:
    case ado::adVarChar:
    case ado::adLongVarChar:
    case ado::adVarWChar:
    case ado::adLongVarWChar:
      return value;
    case ado::adBoolean:
      return ado::Variant::fromInt(value.toBool() ? 1 : 0);
    case ado::adGUID:
      if (column.GuidAsText) return value;
      return ado::Variant::fromText(HexCodeGUID(value.toText()));
    case ado::adVariant: {
      // sql_variant goes into a LONGBLOB: bytes as they are, anything else as the bytes of its text
      // (a text assigned to a binary field would be read as hex digits).
      if (value.kind() == ado::Variant::Kind::Binary) return value;
      const std::string text = fieldText(value);
      return ado::Variant::fromBytes(ado::Bytes(text.begin(), text.end()));
    }
    default:
      // A type not handled above gives an Empty value instead of a failure.
      return {};
  }
}

std::string fieldText(const ado::Variant& value) {
  using Kind = ado::Variant::Kind;
  switch (value.kind()) {
    case Kind::Single:
    case Kind::Double:
    case Kind::Decimal:
    case Kind::Currency:
      return withoutLeadingBlank(strForm(value));
    case Kind::Boolean:
      return value.toBool() ? "1" : "0";
    default:
      return value.toText();
  }
}

std::string Quote(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // One pass over the input, so a backslash added before a double quote is not doubled in turn:
  // a"b becomes a\"b, and it's becomes it''s.
  for (const char c : text) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '"')
      out += "\\\"";
    else if (c == '\'')
      out += "''";
    else
      out += c;
  }
  return out;
}

std::string HexCodeGUID(std::string_view text) {
  // 38 characters are 32 digits, four hyphens and two braces. Only the length is checked; the
  // digits are then cut out by position.
  if (text.size() != 38) return "0x00";
  std::string out = "0x";
  // The digit groups between the braces and hyphens, as (first position, length).
  for (const auto& [from, length] : {std::pair<std::size_t, std::size_t>{1, 8}, {10, 4}, {15, 4}, {20, 4}, {25, 12}})
    out += text.substr(from, length);
  return out;
}

}  // namespace engine::mssql_to_mysql
