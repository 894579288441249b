/*
 * Writes one value as the text it takes in a MySQL statement. The column's ADO type picks the
 * notation, while the kind the variant really holds matters only in the helpers, where unsigned
 * integers, binary flags and the zero date need their own path. NULL is settled before the type is
 * looked at.
 */
#include "engine/MySqlValueLiterals.h"

#include <algorithm>

#include "engine/HexCode.h"
#include "engine/MySqlColumnType.h"
#include "engine/StrForm.h"
#include "platform/ado/Error.h"

namespace engine::mysql {

namespace {

std::string integerLiteral(const ado::Variant& value) {
  // Values from 9223372036854775808 up have no signed 64-bit equal, so this kind is printed from
  // its own type.
  if (value.kind() == ado::Variant::Kind::UInt64) return std::to_string(*value.get<std::uint64_t>());
  return std::to_string(value.toInt64());
}

bool truthOf(const ado::Variant& value) {
  if (value.kind() == ado::Variant::Kind::Binary) {
    const ado::Bytes& bytes = value.bytes();
    // One non-zero byte makes the value true: 00 01 gives true, an empty or all-zero value false.
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
  }
  return value.toBool();
}

std::string dateValueLiteral(const ado::Variant& value) {
  // The zero date has month 0 and day 0, which no calendar date has, so it bypasses the
  // conversion.
  if (value.kind() == ado::Variant::Kind::Text && *value.get<std::string>() == "0000-00-00 00:00:00")
    return dateLiteral(ado::DateTime{});
  return dateLiteral(value.toDateTime());
}

}  // namespace

std::string DataValue(ado::DataTypeEnum type, const ado::Variant& value, const ColumnInfo& column) {
  // DefaultValue is inserted unquoted, so it must already be a finished SQL literal.
  if (value.isNull()) return column.IsNullable ? "NULL" : column.DefaultValue;
  switch (type) {
    case ado::adBigInt:
    case ado::adInteger:
    case ado::adSmallInt:
    case ado::adTinyInt:
    case ado::adUnsignedBigInt:
    case ado::adUnsignedInt:
    case ado::adUnsignedSmallInt:
    case ado::adUnsignedTinyInt:
      return integerLiteral(value);
    case ado::adDouble:
    case ado::adSingle:
      return floatLiteral(value);
    case ado::adCurrency:
    case ado::adDecimal:
    case ado::adNumeric:
    case ado::adVarNumeric:
      // A decimal 12 becomes " 12" and then " 12.0"; the leading blank stays.
      return withDecimalPoint(strForm(value));
    case ado::adBoolean:
      return truthOf(value) ? "1" : "0";
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp:
      return dateValueLiteral(value);
    case ado::adChar:
    case ado::adLongVarChar:
    case ado::adVarChar:
    case ado::adLongVarWChar:
    case ado::adVarWChar:
      return unicodeLiteral(value.toText());
    case ado::adLongVarBinary:
    case ado::adVarBinary:
    case ado::adBinary:
      return HexCode(value.bytes());
    default:
      throw ado::Error(ado::errc::TypeMismatch, "MySql", "Type mismatch");
  }
}

}  // namespace engine::mysql
