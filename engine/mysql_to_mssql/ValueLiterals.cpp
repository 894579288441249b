/*
 * Turns one source field value into the text placed in an insert's VALUES list. DataValue settles
 * NULL first, because the later branches read the value, and then picks a formatter by the field's
 * ADO type. The helpers also look at the kind the variant really holds, since a date can arrive as
 * text and a boolean as bytes.
 */
#include "engine/mysql_to_mssql/ValueLiterals.h"

#include <algorithm>

#include "engine/HexCode.h"
#include "engine/StrForm.h"
#include "engine/mysql_to_mssql/ColumnType.h"
#include "platform/ado/Error.h"
#include "platform/ado/TypeGroups.h"

namespace engine::mysql_to_mssql {

namespace {

// Unsigned 64-bit values are read separately because those above 9223372036854775807 don't fit the
// signed type.
std::string integerLiteral(const ado::Variant& value) {
  if (value.kind() == ado::Variant::Kind::UInt64) return std::to_string(*value.get<std::uint64_t>());
  return std::to_string(value.toInt64());
}

// Bytes count as true if at least one is nonzero: 00 01 gives true, while 00 or an empty value
// gives false.
bool truthOf(const ado::Variant& value) {
  if (value.kind() == ado::Variant::Kind::Binary) {
    const ado::Bytes& bytes = value.bytes();
    return std::any_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b != 0; });
  }
  return value.toBool();
}

std::string dateValueLiteral(const ado::Variant& value) {
  if (value.kind() == ado::Variant::Kind::Text) {
    const std::string& text = *value.get<std::string>();
    // MySQL's zero date has no month or day, so it becomes the literal of a default-constructed
    // DateTime instead of being parsed.
    if (text == "0000-00-00 00:00:00") return dateLiteral(ado::DateTime{});
    // A time MySQL keeps beyond a day ("838:59:59", "-01:00:00") is no time of day: the server
    // is given it as it is, and refuses it as the row copy reports.
    if (!ado::DateTime::parse(text)) return unicodeLiteral(text);
  }
  return dateLiteral(value.toDateTime());
}

}  // namespace

std::string DataValue(ado::DataTypeEnum type, const ado::Variant& value, const ColumnInfo& column) {
  if (value.isNull()) return column.IsNullable ? "NULL" : column.DefaultValue;
  if (isIntegerType(type)) return integerLiteral(value);
  if (isFloatType(type)) return floatLiteral(value);
  if (isDecimalType(type)) return withDecimalPoint(strForm(value));
  if (isDateType(type)) return dateValueLiteral(value);
  if (isBinaryType(type)) return HexCode(value.bytes());
  switch (type) {
    case ado::adBoolean:
      return truthOf(value) ? "1" : "0";
    case ado::adChar:
    case ado::adLongVarChar:
    case ado::adVarChar:
    case ado::adLongVarWChar:
    case ado::adVarWChar:
      return unicodeLiteral(value.toText());
    default:
      throw ado::Error(ado::errc::TypeMismatch, "MySql", "Type mismatch");
  }
}

}  // namespace engine::mysql_to_mssql
