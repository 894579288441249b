#pragma once
// MS SQL values as the texts of MySQL literals and field values.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"

namespace engine::mssql_to_mysql {

// The value a destination field of the row copy receives for one source field: Null stays Null
// in a nullable column and becomes the column's default text in any other; numbers, texts and
// date-times as the row copy writes them (see fieldText); bytes stay bytes, and an sql_variant
// holding anything else becomes the bytes of its text. Throws ado::Error 9 when colIdx lies
// outside the list.
ado::Variant DataValue(const ado::Variant& value, ado::DataTypeEnum type, const ColumnInfoList& columns,
                       std::size_t colIdx);

// The text the row copy assigns for a value DataValue gave: integers in decimal, the Str form of
// other numbers without exponent, date-times as "yyyy-mm-dd hh:nn:ss" with their fractions, an
// Empty value as "".
std::string fieldText(const ado::Variant& value);

// Escaped for a MySQL string literal (without the enclosing apostrophes): "\" doubled, then
// "\"" preceded by "\", then "'" doubled.
std::string Quote(std::string_view text);

// The braced GUID text as "0x" and its 32 hex digits in text order; "0x00" for any other length.
std::string HexCodeGUID(std::string_view text);

}  // namespace engine::mssql_to_mysql
