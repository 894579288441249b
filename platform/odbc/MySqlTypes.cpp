/*
 * Turns MySQL column descriptions into ADO columns, along two paths. One starts from an
 * information_schema row and compares type names; the other starts from what the driver says of a
 * result column and switches on its SQL type code. Both build the column through the same helpers
 * for fixed and sized types, so a type looks alike in the catalogue and in a record set, and a
 * change to one path usually needs its twin in the other. The result path also chooses how values
 * are read, from the ADO type it has just settled on. No state is kept between calls.
 */
#include "platform/odbc/MySqlTypes.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <limits>

namespace odbc {

namespace {

using namespace ado;

// ADO sizes are 32-bit: longtext, longblob and geometry report the largest.
constexpr std::int64_t largest = std::numeric_limits<std::int32_t>::max();

// A negative size becomes 0, and longtext's 4294967295 becomes 2147483647.
std::int64_t clamped(std::int64_t size) {
  return std::clamp<std::int64_t>(size, 0, largest);
}

// Size in bytes and decimal digits of the fixed ADO types.
struct FixedType {
  std::int64_t size;
  std::int32_t precision;
};

FixedType fixedType(DataTypeEnum type) {
  switch (type) {
    case adTinyInt:
    case adUnsignedTinyInt:
      return {1, 3};
    case adSmallInt:
    case adUnsignedSmallInt:
      return {2, 5};
    case adInteger:
    case adUnsignedInt:
      return {4, 10};
    case adBigInt:
      return {8, 19};
    case adUnsignedBigInt:
      return {8, 20};
    case adSingle:
      return {4, 7};
    case adDouble:
      return {8, 15};
    case adBoolean:
      return {2, 1};
    // The precision of 0 is a placeholder: both callers that build a numeric column overwrite it
    // with the column's own.
    case adNumeric:
      return {19, 0};
    // For dates and times the precision is the length of the text form: 10 for yyyy-mm-dd, 8 for
    // hh:mm:ss, 19 for the two with a space between.
    case adDBDate:
      return {6, 10};
    case adDBTime:
      return {6, 8};
    case adDBTimeStamp:
      return {16, 19};
    default:
      return {0, 0};
  }
}

DataTypeEnum integerType(std::int32_t bytes, bool isUnsigned, bool bigIntAsInteger) {
  // The narrowing comes before the switch, so the sign is kept: an unsigned bigint becomes
  // adUnsignedInt, not adInteger. Smaller widths are unaffected by the option.
  if (bytes == 8 && bigIntAsInteger) bytes = 4;
  switch (bytes) {
    case 1:
      return isUnsigned ? adUnsignedTinyInt : adTinyInt;
    case 2:
      return isUnsigned ? adUnsignedSmallInt : adSmallInt;
    case 4:
      return isUnsigned ? adUnsignedInt : adInteger;
    default:
      return isUnsigned ? adUnsignedBigInt : adBigInt;
  }
}

bool isGeometry(const std::string& t) {
  return t == "geometry" || t == "point" || t == "linestring" || t == "polygon" || t == "multipoint" ||
         t == "multilinestring" || t == "multipolygon" || t == "geometrycollection";
}

// A fixed type with its size and precision; fractions of seconds widen the date-time ones.
Column fixedColumn(DataTypeEnum type, std::int64_t fraction) {
  const FixedType fixed = fixedType(type);
  Column column;
  column.Type = type;
  column.DefinedSize = fixed.size;
  column.Precision = fixed.precision;
  if ((type == adDBTime || type == adDBTimeStamp) && fraction > 0) {
    // The extra 1 is for the decimal point: datetime(6) gets 19 + 6 + 1 = 26 and scale 6, while a
    // plain datetime stays at 19.
    column.Precision += static_cast<std::int32_t>(fraction) + 1;
    column.NumericScale = static_cast<std::uint8_t>(fraction);
  }
  // This assigns the attributes outright, so a caller must add the nullable bit afterwards.
  column.Attributes = adColFixed;
  return column;
}

Column sizedColumn(DataTypeEnum type, std::int64_t size, bool fixed) {
  Column column;
  column.Type = type;
  column.DefinedSize = clamped(size);
  column.Attributes = fixed ? adColFixed : 0;
  return column;
}

}  // namespace

// The sign stands in COLUMN_TYPE alone; DATA_TYPE is just "int". An enum label could contain the
// same word, so the answer means something for number types only.
bool MySqlColumn::isUnsigned() const {
  return columnType.find("unsigned") != std::string::npos;
}

ado::Column mySqlCatalogColumn(const MySqlColumn& c, bool bigIntAsInteger) {
  const std::string& t = c.dataType;
  // A column without a character length counts as length 0; the branches for numbers and dates do
  // not use it.
  const std::int64_t length = c.characterLength.value_or(0);
  Column column;
  if (t == "tinyint") {
    column = fixedColumn(integerType(1, c.isUnsigned(), false), 0);
  } else if (t == "smallint") {
    column = fixedColumn(integerType(2, c.isUnsigned(), false), 0);
  } else if (t == "year") {
    // The sign is not asked for, so a year is adSmallInt however its column type is worded.
    column = fixedColumn(adSmallInt, 0);
  } else if (t == "mediumint" || t == "int" || t == "integer") {
    // A mediumint has three bytes, for which there is no ADO type, so it is shown as a four-byte
    // integer.
    column = fixedColumn(integerType(4, c.isUnsigned(), false), 0);
  } else if (t == "bigint") {
    column = fixedColumn(integerType(8, c.isUnsigned(), bigIntAsInteger), 0);
  } else if (t == "float") {
    column = fixedColumn(adSingle, 0);
  } else if (t == "double" || t == "real") {
    column = fixedColumn(adDouble, 0);
  } else if (t == "decimal" || t == "numeric") {
    column = fixedColumn(adNumeric, 0);
    // The fallbacks of 10 and 0 are what MySQL itself takes for a decimal declared without
    // precision and scale.
    column.Precision = static_cast<std::int32_t>(c.numericPrecision.value_or(10));
    column.NumericScale = static_cast<std::uint8_t>(c.numericScale.value_or(0));
  } else if (t == "date") {
    column = fixedColumn(adDBDate, 0);
  } else if (t == "time") {
    column = fixedColumn(adDBTime, c.datetimePrecision.value_or(0));
  } else if (t == "datetime" || t == "timestamp") {
    column = fixedColumn(adDBTimeStamp, c.datetimePrecision.value_or(0));
  } else if (t == "bit") {
    // One bit is shown as a Boolean and more bits as whole bytes, rounded up: bit(12) gives (12 +
    // 7) / 8 = 2.
    const std::int64_t bits = c.numericPrecision.value_or(1);
    column = bits == 1 ? fixedColumn(adBoolean, 0) : sizedColumn(adBinary, (bits + 7) / 8, true);
  } else if (t == "char" || t == "enum" || t == "set") {
    column = sizedColumn(adChar, length, true);
  } else if (t == "uuid" || t == "inet6" || t == "inet4") {
    // These are the longest text forms: 36 for a uuid with its hyphens, 39 for eight groups of
    // four hex digits and seven colons, 15 for four groups of three digits and three points.
    column = sizedColumn(adChar, t == "uuid" ? 36 : t == "inet6" ? 39 : 15, true);
  } else if (t == "varchar") {
    column = sizedColumn(adVarChar, length, false);
  } else if (t == "tinytext" || t == "text" || t == "mediumtext" || t == "longtext" || t == "json") {
    column = sizedColumn(adLongVarChar, length, false);
  } else if (t == "binary") {
    column = sizedColumn(adBinary, length, true);
  } else if (t == "varbinary") {
    column = sizedColumn(adVarBinary, length, false);
  } else if (t == "tinyblob" || t == "blob" || t == "mediumblob" || t == "longblob") {
    column = sizedColumn(adLongVarBinary, length, false);
  } else if (isGeometry(t)) {
    column = sizedColumn(adLongVarBinary, largest, false);
  }
  // Name and nullability come last because each branch above replaces the whole column.
  column.Name = c.name;
  if (c.nullable) column.Attributes |= adColNullable;
  return column;
}

// The flag decides for the signed ADO types alone; the unsigned ones are read as unsigned whatever
// it says.
ValueReading mySqlValueReading(ado::DataTypeEnum type, bool isUnsigned) {
  switch (type) {
    case adTinyInt:
    case adSmallInt:
    case adInteger:
    case adBigInt:
      return isUnsigned ? ValueReading::UnsignedInteger : ValueReading::Integer;
    case adUnsignedTinyInt:
    case adUnsignedSmallInt:
    case adUnsignedInt:
    case adUnsignedBigInt:
      return ValueReading::UnsignedInteger;
    case adSingle:
      return ValueReading::Single;
    case adDouble:
      return ValueReading::Double;
    case adNumeric:
      return ValueReading::Decimal;
    case adBoolean:
      return ValueReading::Boolean;
    case adDBDate:
    case adDBTime:
    case adDBTimeStamp:
      return ValueReading::DateTime;
    case adBinary:
    case adVarBinary:
    case adLongVarBinary:
      return ValueReading::Binary;
    default:
      // The raw bytes: the connection's character set is UTF-8, and a NUL inside a text survives.
      return ValueReading::Utf8Text;
  }
}

ColumnReading mySqlColumnReading(const ColumnDescription& d, bool bigIntAsInteger) {
  // The limit is applied while the size is still unsigned; cast first, a huge size could turn
  // negative.
  const auto size = static_cast<std::int64_t>(std::min<std::uint64_t>(d.columnSize, largest));
  Column column;
  switch (d.sqlType) {
    case SQL_TINYINT:
      column = fixedColumn(integerType(1, d.isUnsigned, false), 0);
      break;
    case SQL_SMALLINT:
      // The driver's type code does not tell a year from a smallint, so the type name does.
      column = fixedColumn(d.typeName == "year" ? adSmallInt : integerType(2, d.isUnsigned, false), 0);
      break;
    case SQL_INTEGER:
      column = fixedColumn(integerType(4, d.isUnsigned, false), 0);
      break;
    case SQL_BIGINT:
      column = fixedColumn(integerType(8, d.isUnsigned, bigIntAsInteger), 0);
      break;
    case SQL_REAL:
      column = fixedColumn(adSingle, 0);
      break;
    // In ODBC SQL_FLOAT is double precision; the single-precision type is SQL_REAL.
    case SQL_FLOAT:
    case SQL_DOUBLE:
      column = fixedColumn(adDouble, 0);
      break;
    case SQL_DECIMAL:
    case SQL_NUMERIC:
      column = fixedColumn(adNumeric, 0);
      column.Precision = static_cast<std::int32_t>(size);
      column.NumericScale = static_cast<std::uint8_t>(d.decimalDigits);
      break;
    // Dates and times are matched by their ODBC 3 codes and by the older ODBC 2 ones.
    case SQL_TYPE_DATE:
    case SQL_DATE:
      column = fixedColumn(adDBDate, 0);
      break;
    case SQL_TYPE_TIME:
    case SQL_TIME:
      column = fixedColumn(adDBTime, d.decimalDigits);
      break;
    case SQL_TYPE_TIMESTAMP:
    case SQL_TIMESTAMP:
      column = fixedColumn(adDBTimeStamp, d.decimalDigits);
      break;
    case SQL_BIT:
      column = fixedColumn(adBoolean, 0);
      break;
    case SQL_CHAR:
    case SQL_WCHAR:
      column = sizedColumn(adChar, size, true);
      break;
    case SQL_BINARY:  // binary(n), and bit(n) of more than one bit, whose size is in bits
      column = sizedColumn(adBinary, d.typeName == "bit" ? (size + 7) / 8 : size, true);
      break;
    case SQL_VARBINARY:
      column = sizedColumn(adVarBinary, size, false);
      break;
    case SQL_LONGVARBINARY:
      column = sizedColumn(adLongVarBinary, size, false);
      break;
    case SQL_LONGVARCHAR:
    case SQL_WLONGVARCHAR:
      column = sizedColumn(adLongVarChar, size, false);
      break;
    // SQL_VARCHAR and SQL_WVARCHAR arrive here, and so does a type code not listed above, which is
    // then shown as text instead of failing.
    default:
      column = sizedColumn(adVarChar, size, false);
      break;
  }
  ColumnReading reading;
  reading.field = ado::provider::fieldLike(d.name, column, d.nullable);
  // A signed smallint and a year are the two that end as adSmallInt. Dropping the flag for it
  // makes a year read as a signed integer even when the driver calls it unsigned.
  reading.reading = mySqlValueReading(column.Type, d.isUnsigned && column.Type != adSmallInt);
  return reading;
}

}  // namespace odbc
