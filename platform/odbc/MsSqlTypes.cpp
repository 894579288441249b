/*
 * Maps SQL Server types in two ways: from a system-view row to an ADO catalogue column, and from a
 * type written in a definition to the values the system view would hold. The first rests on
 * typeTable, searched by findType, which also supplies the Variant kind; the second checks the
 * arguments and computes the lengths itself. Its results carry type names that typeTable knows, so
 * they can be passed on to msSqlCatalogColumn. The functions share no state besides constant
 * tables.
 */
#include "platform/odbc/MsSqlTypes.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "platform/ado/AsciiCase.h"

namespace odbc {

namespace {

using Kind = ado::Variant::Kind;

constexpr std::int64_t longTextSize = 2147483647;   // varchar(max), text, varbinary(max), image
// Half of longTextSize, rounded down, since a wide character takes two bytes.
constexpr std::int64_t longNTextSize = 1073741823;  // nvarchar(max), ntext, xml

// How a type's DefinedSize follows from the system view.
enum class Size { Bytes, WideCharacters, Long, LongWide, Fixed };

struct TypeRow {
  std::string_view name;
  ado::DataTypeEnum type;
  ado::DataTypeEnum maxType;  // the type of the (max) form, adEmpty when there is none
  bool fixed;
  bool numeric;  // reports the view's precision and scale
  Size size;
  // Read just for Size::Fixed; zero in the other rows.
  std::int64_t fixedSize;
  Kind kind;
};

// The 2008 date types reach the catalogue as SQLOLEDB showed them to older clients: as nvarchar
// of the length of their ISO text.
constexpr std::array<TypeRow, 30> typeTable{{
    {"bit", ado::adBoolean, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Boolean},
    {"tinyint", ado::adUnsignedTinyInt, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Int64},
    {"smallint", ado::adSmallInt, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Int64},
    {"int", ado::adInteger, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Int64},
    {"bigint", ado::adBigInt, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Int64},
    {"real", ado::adSingle, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Single},
    {"float", ado::adDouble, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Double},
    {"smallmoney", ado::adCurrency, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Currency},
    {"money", ado::adCurrency, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Currency},
    {"decimal", ado::adNumeric, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Decimal},
    {"numeric", ado::adNumeric, ado::adEmpty, true, true, Size::Bytes, 0, Kind::Decimal},
    {"smalldatetime", ado::adDBTimeStamp, ado::adEmpty, true, true, Size::Bytes, 0, Kind::DateTime},
    {"datetime", ado::adDBTimeStamp, ado::adEmpty, true, true, Size::Bytes, 0, Kind::DateTime},
    {"char", ado::adChar, ado::adEmpty, true, false, Size::Bytes, 0, Kind::Text},
    {"varchar", ado::adVarChar, ado::adLongVarChar, false, false, Size::Bytes, 0, Kind::Text},
    {"text", ado::adLongVarChar, ado::adEmpty, false, false, Size::Long, 0, Kind::Text},
    {"nchar", ado::adWChar, ado::adEmpty, true, false, Size::WideCharacters, 0, Kind::Text},
    {"nvarchar", ado::adVarWChar, ado::adLongVarWChar, false, false, Size::WideCharacters, 0, Kind::Text},
    {"ntext", ado::adLongVarWChar, ado::adEmpty, false, false, Size::LongWide, 0, Kind::Text},
    {"xml", ado::adLongVarWChar, ado::adEmpty, false, false, Size::LongWide, 0, Kind::Text},
    {"binary", ado::adBinary, ado::adEmpty, true, false, Size::Bytes, 0, Kind::Binary},
    {"timestamp", ado::adBinary, ado::adEmpty, true, false, Size::Bytes, 0, Kind::Binary},
    {"varbinary", ado::adVarBinary, ado::adLongVarBinary, false, false, Size::Bytes, 0, Kind::Binary},
    {"image", ado::adLongVarBinary, ado::adEmpty, false, false, Size::Long, 0, Kind::Binary},
    {"uniqueidentifier", ado::adGUID, ado::adEmpty, true, false, Size::Bytes, 0, Kind::Text},
    {"sql_variant", ado::adVariant, ado::adEmpty, false, false, Size::Bytes, 0, Kind::Text},
    {"date", ado::adVarWChar, ado::adEmpty, false, false, Size::Fixed, 10, Kind::Text},
    {"time", ado::adVarWChar, ado::adEmpty, false, false, Size::Fixed, 16, Kind::Text},
    {"datetime2", ado::adVarWChar, ado::adEmpty, false, false, Size::Fixed, 27, Kind::Text},
    {"datetimeoffset", ado::adVarWChar, ado::adEmpty, false, false, Size::Fixed, 34, Kind::Text},
}};

// Returns a pointer into the constant table, valid for the whole run, or nullptr for an unknown
// name. Letter case does not matter because the key is lowered first; a row added with capitals in
// its name would therefore not be found.
const TypeRow* findType(std::string_view name) {
  const std::string key = ado::lowerCase(name);
  const auto row = std::find_if(typeTable.begin(), typeTable.end(), [&](const TypeRow& r) { return r.name == key; });
  return row == typeTable.end() ? nullptr : &*row;
}

// The cast to unsigned char is needed because isspace is undefined for the negative values that
// bytes above 127 can have in a plain char.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::optional<int> number(std::string_view text) {
  text = trimmed(text);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be one int: "40x", an empty item and a number too large for int all give
  // nullopt.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// "" → no arguments, "40" → {40}, "10,2" → {10, 2}, "max" → {-1}; nullopt when unreadable.
std::optional<std::vector<int>> readArguments(std::string_view text) {
  std::vector<int> values;
  text = trimmed(text);
  if (text.empty()) return values;
  while (true) {
    // Takes one item per pass. For "10,2" the comma is at 2, so "10" is read and "2" remains;
    // without a further comma substr takes the rest and the loop returns. A trailing comma leaves
    // an empty item, which is refused.
    const std::size_t comma = text.find(',');
    const std::string_view item = trimmed(text.substr(0, comma));
    if (ado::lowerCase(item) == "max") {
      values.push_back(-1);
    } else if (const auto value = number(item)) {
      values.push_back(*value);
    } else {
      return std::nullopt;
    }
    if (comma == std::string_view::npos) return values;
    text.remove_prefix(comma + 1);
  }
}

// Counts the decimal point with the digits: scale 7 adds 8 characters, scale 0 adds none.
int fractionDigits(int scale) {
  return scale > 0 ? scale + 1 : 0;
}

MsSqlSystemColumn sized(std::string name, std::int32_t maxLength, std::int32_t precision = 0, std::int32_t scale = 0) {
  MsSqlSystemColumn column;
  column.typeName = std::move(name);
  column.maxLength = maxLength;
  column.precision = precision;
  column.scale = scale;
  return column;
}

}  // namespace

ado::Column msSqlCatalogColumn(const MsSqlSystemColumn& column) {
  ado::Column result;
  result.Name = column.name;
  result.Collation = column.collation;
  const TypeRow* row = findType(column.typeName);
  if (column.nullable) result.Attributes |= ado::adColNullable;
  // An unknown type keeps its name, collation and nullability, with the remaining fields at their
  // defaults.
  if (row == nullptr) return result;

  // xml also has length -1 but no maxType, so it is not treated as a max form; its size comes from
  // Size::LongWide.
  const bool isMax = column.maxLength == -1 && row->maxType != ado::adEmpty;
  result.Type = isMax ? row->maxType : row->type;
  if (row->fixed) result.Attributes |= ado::adColFixed;
  if (row->numeric) {
    result.Precision = column.precision;
    result.NumericScale = static_cast<std::uint8_t>(column.scale);
  }
  switch (row->size) {
    case Size::Bytes:  // characters of the 8-bit types are bytes
      result.DefinedSize = isMax ? longTextSize : column.maxLength;
      break;
    case Size::WideCharacters:
      // The view counts bytes, two per character: nvarchar(40) arrives as 80 and leaves as 40.
      result.DefinedSize = isMax ? longNTextSize : column.maxLength / 2;
      break;
    case Size::Long:
      // The view's length is ignored here, since for text and image it is 16 and says nothing
      // about how long the content may be.
      result.DefinedSize = longTextSize;
      break;
    case Size::LongWide:
      result.DefinedSize = longNTextSize;
      break;
    case Size::Fixed:
      // The length is that of the longest fraction, whatever the column's scale: datetime2 gives
      // 27, which is 19 for date and time plus 8 for the point and seven digits.
      result.DefinedSize = row->fixedSize;
      break;
  }
  return result;
}

ado::provider::FieldInfo msSqlFieldInfo(const MsSqlSystemColumn& column) {
  const ado::Column catalog = msSqlCatalogColumn(column);
  return ado::provider::fieldLike(catalog.Name, catalog, column.nullable);
}

ado::Variant::Kind msSqlValueKind(std::string_view typeName) {
  const TypeRow* row = findType(typeName);
  // A type without a row is read as Text.
  return row == nullptr ? Kind::Text : row->kind;
}

std::optional<MsSqlSystemColumn> msSqlSystemType(std::string_view typeName, std::string_view arguments) {
  const std::string name = ado::lowerCase(trimmed(typeName));
  const auto args = readArguments(arguments);
  // Unreadable arguments fail before the name is looked at, so the branches below need to test
  // just the count and the ranges.
  if (!args) return std::nullopt;
  const std::size_t count = args->size();
  const auto arg = [&](std::size_t i, int fallback) { return i < count ? (*args)[i] : fallback; };

  struct Plain {
    std::string_view name;
    std::int32_t maxLength, precision, scale;
  };
  static constexpr std::array<Plain, 16> plainTypes{{{"bit", 1, 1, 0},
                                                     {"tinyint", 1, 3, 0},
                                                     {"smallint", 2, 5, 0},
                                                     {"int", 4, 10, 0},
                                                     {"bigint", 8, 19, 0},
                                                     {"real", 4, 24, 0},
                                                     {"smallmoney", 4, 10, 4},
                                                     {"money", 8, 19, 4},
                                                     {"smalldatetime", 4, 16, 0},
                                                     {"datetime", 8, 23, 3},
                                                     {"date", 3, 10, 0},
                                                     {"text", 16, 0, 0},
                                                     {"ntext", 16, 0, 0},
                                                     {"image", 16, 0, 0},
                                                     {"uniqueidentifier", 16, 0, 0},
                                                     {"sql_variant", 8016, 0, 0}}};
  for (const Plain& plain : plainTypes) {
    if (plain.name != name) continue;
    // These types have one fixed description and take no arguments: "int" passes, "int(4)" does
    // not.
    if (count != 0) return std::nullopt;
    return sized(name, plain.maxLength, plain.precision, plain.scale);
  }
  if (name == "xml" && count == 0) return sized(name, -1);
  // Both spellings give "timestamp", the name that typeTable holds.
  if ((name == "timestamp" || name == "rowversion") && count == 0) return sized("timestamp", 8);
  // Described as nvarchar(128): 128 characters of two bytes.
  if (name == "sysname" && count == 0) return sized("nvarchar", 256);
  if (name == "float") {
    const int bits = arg(0, 53);
    if (count > 1 || bits < 1 || bits > 53) return std::nullopt;
    // Up to 24 bits become real, more become the 8-byte float: float(24) gives length 4 and
    // precision 24, while float(25) gives length 8 and precision 53, as does float without an
    // argument.
    return bits <= 24 ? sized("real", 4, 24) : sized("float", 8, 53);
  }
  if (name == "decimal" || name == "numeric" || name == "dec") {
    const int precision = arg(0, 18);
    const int scale = arg(1, 0);
    if (count > 2 || precision < 1 || precision > 38 || scale < 0 || scale > precision) return std::nullopt;
    // The storage size grows in steps with the precision: decimal(9,2) takes 5 bytes,
    // decimal(10,2) takes 9. Without arguments the type is decimal(18,0), also 9 bytes.
    const std::int32_t bytes = precision <= 9 ? 5 : precision <= 19 ? 9 : precision <= 28 ? 13 : 17;
    // typeTable has no row for "dec", so it is renamed; numeric keeps its own name.
    return sized(name == "dec" ? "decimal" : name, bytes, precision, scale);
  }
  if (name == "time" || name == "datetime2" || name == "datetimeoffset") {
    const int scale = arg(0, 7);
    if (count > 1 || scale < 0 || scale > 7) return std::nullopt;
    // Fractions of three or four digits cost one more byte, longer ones two. datetime2(7), also
    // the default, gives length 6 + 2 = 8 and precision 19 + 8 = 27; time(0) gives 3 and 8.
    const std::int32_t extra = scale <= 2 ? 0 : scale <= 4 ? 1 : 2;
    if (name == "time") return sized(name, 3 + extra, 8 + fractionDigits(scale), scale);
    if (name == "datetime2") return sized(name, 6 + extra, 19 + fractionDigits(scale), scale);
    return sized(name, 8 + extra, 26 + fractionDigits(scale), scale);
  }
  const bool wide = name == "nchar" || name == "nvarchar";
  const bool variable = name == "varchar" || name == "nvarchar" || name == "varbinary";
  if (wide || variable || name == "char" || name == "binary") {
    const int length = arg(0, 1);
    if (count > 1) return std::nullopt;
    // readArguments returns max as -1, which the variable-length types accept: varchar(max) gets
    // length -1, char(max) gives nullopt. This must come before the range check, which refuses -1.
    if (length == -1) return variable ? std::optional(sized(name, -1)) : std::nullopt;
    if (length < 1 || length > (wide ? 4000 : 8000)) return std::nullopt;
    // Lengths are kept in bytes, so nvarchar(40) gives 80 and nchar without an argument gives 2;
    // msSqlCatalogColumn halves them again.
    return sized(name, wide ? 2 * length : length);
  }
  return std::nullopt;
}

std::optional<std::string> msSqlGuidText(std::string_view text) {
  // The braces come off first so that the hyphen positions below hold for both spellings; a single
  // brace makes the length 37, which is refused.
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return std::nullopt;
  std::string result = "{";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
    // The four hyphen places must hold a hyphen and the other 32 a hexadecimal digit; the first
    // mismatch ends with nullopt.
    if (hyphenPlace ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    result += ado::upperAscii(c);
  }
  return result + "}";
}

}  // namespace odbc
