/*
 * Writes the T-SQL "Create Table" statement for a MySQL table. The rows of "show columns" are read
 * once, and each catalogue column is matched to its row by name. The catalogue gives the ADO type
 * and sizes, the row gives nullability, key, default and auto-increment. From both, a column's
 * type, constraints and default literal are put together, with a separate literal form for each
 * group of types. Nullability and default are also recorded per column in columnInfoList_, which
 * the row copy reads later, so the statement must be built before the rows of the same table are
 * copied.
 */
#include "engine/MySqlColumnType.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <tuple>

#include "engine/HexCode.h"
#include "engine/Identifiers.h"
#include "engine/LetterCase.h"
#include "engine/MySqlDatabase.h"
#include "engine/StrForm.h"
#include "engine/TypeGroups.h"
#include "platform/ado/Error.h"

namespace engine::mysql {

namespace {

constexpr std::int64_t maxUnicodeLength = 4000;  // longest nvarchar(n); longer texts need nvarchar(max)
constexpr std::int64_t maxBinaryLength = 8000;   // longest varbinary(n)
constexpr std::size_t maxNumericDigits = 38;     // longest numeric literal T-SQL reads
// Already a complete literal, apostrophes included, so it must not be quoted again.
const std::string earliestDate = "'1753-01-01 00:00:00'";

[[noreturn]] void typeMismatch() {
  throw ado::Error(ado::errc::TypeMismatch, "MySql", "Type mismatch");
}

// Inside a T-SQL literal an apostrophe is written twice: O'Brien becomes O''Brien. Without this
// the literal would end early.
std::string withQuotesDoubled(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out;
}

// The limit itself still fits: with a largest of 4000, size 4000 gives nvarchar(4000) and 4001
// gives nvarchar(max).
std::string sized(std::string_view type, std::int64_t size, std::int64_t largest) {
  return std::string(type) + "(" + (size > largest ? std::string("max") : std::to_string(size)) + ")";
}

// Both parts are needed: "bigint(20) unsigned" qualifies, "int(10) unsigned" and "bigint(20)" do
// not.
bool isUnsignedBigInt(std::string_view serverType) {
  const std::string type = lowerCase(serverType);
  return type.starts_with("bigint") && type.find("unsigned") != std::string::npos;
}

// CURRENT_TIMESTAMP and its synonyms, with or without parentheses (and a precision inside them).
bool isCurrentTimestamp(std::string_view D) {
  std::string text = lowerCase(D);
  if (const auto open = text.find('('); open != std::string::npos) {
    if (text.back() != ')') return false;
    // The last character is ")" and so lies behind the "(", which keeps the length from going
    // below zero. "now()" leaves an empty inside, which passes; "current_timestamp(6)" leaves "6";
    // anything but digits is refused.
    const std::string inside = text.substr(open + 1, text.size() - open - 2);
    if (!std::all_of(inside.begin(), inside.end(), [](unsigned char c) { return std::isdigit(c); })) return false;
    text.resize(open);
  }
  return text == "current_timestamp" || text == "now" || text == "localtime" || text == "localtimestamp";
}

// MariaDB gives the defaults of TEXT and BLOB columns as expressions: a string literal stands
// there in its quotes ('it\'s', '' for the empty text). nullopt when D is no single literal.
std::optional<std::string> stringLiteralValue(std::string_view D) {
  if (D.size() < 2 || D.front() != '\'') return std::nullopt;
  std::string out;
  for (std::size_t i = 1; i < D.size(); ++i) {
    const char c = D[i];
    if (c == '\'') {
      // A doubled apostrophe stands for one and does not close the literal.
      if (i + 1 < D.size() && D[i + 1] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      // A single apostrophe closes the literal and must be the last character; with more behind
      // it, D is an expression and not one literal.
      if (i + 1 != D.size()) return std::nullopt;
      return out;
    }
    // The escape takes the next character with it, so \' cannot close the literal.
    if (c == '\\' && i + 1 < D.size()) {
      const char e = D[++i];
      switch (e) {
        case '0':
          out += '\0';
          break;
        case 'b':
          out += '\b';
          break;
        case 'n':
          out += '\n';
          break;
        case 'r':
          out += '\r';
          break;
        case 't':
          out += '\t';
          break;
        case 'Z':
          out += '\x1A';
          break;
        case '%':
        case '_':
          out += '\\';
          out += e;
          break;  // kept with their backslash, as MySQL does
        default:
          out += e;
      }
      continue;
    }
    out += c;
  }
  // The text ran out before a closing apostrophe.
  return std::nullopt;
}

// The digits of a bit-value literal b'0101'; nullopt for anything else.
std::optional<std::string> bitDigits(std::string_view D) {
  // Three characters are the least, b'' with no digits. In the two characters b' the one
  // apostrophe would count as both the opening and the closing one.
  if (D.size() < 3 || (D[0] != 'b' && D[0] != 'B') || D[1] != '\'' || D.back() != '\'') return std::nullopt;
  const std::string_view digits = D.substr(2, D.size() - 3);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '1'; })) return std::nullopt;
  return std::string(digits);
}

// The bytes of a bit value, most significant first, at least `size` of them.
ado::Bytes bitBytes(std::string_view digits, std::int64_t size) {
  // Rounds up to whole bytes: 9 digits need 2. A negative size counts as 0.
  const std::size_t count =
      std::max<std::size_t>((digits.size() + 7) / 8, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  ado::Bytes bytes(count, 0);
  std::size_t bit = 0;
  // Runs from the last digit, the least significant, towards the first. For "100000001" and size 0
  // there are two bytes: digit 0 sets the low bit of the last byte and digit 8 the low bit of the
  // first, giving 01 01. Unused leading bytes stay zero.
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++bit) {
    if (*it == '1') bytes[count - 1 - bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return bytes;
}

ado::Bytes textBytes(std::string_view text) {
  return ado::Bytes(text.begin(), text.end());
}

std::string truthLiteral(std::string_view D) {
  // A bit literal is true when it has a 1 anywhere, so b'' gives "0". Other text is read as a
  // Boolean by the variant.
  if (const auto digits = bitDigits(D)) return digits->find('1') != std::string::npos ? "1" : "0";
  return ado::Variant::fromText(std::string(D)).toBool() ? "1" : "0";
}

std::string binaryLiteral(const ado::Column& col, std::string_view D) {
  // Only a fixed-length binary column is filled up to its size: b'0101' is the byte 05, and 00 05
  // in a column of two bytes. Elsewhere the digits alone decide the length.
  if (const auto digits = bitDigits(D))
    return HexCode(bitBytes(*digits, col.Type == ado::adBinary ? col.DefinedSize : 0));
  // Only these columns have their defaults unquoted first; for other binary columns the characters
  // of D are the bytes themselves, apostrophes included.
  if (col.Type == ado::adLongVarBinary) {
    if (const auto value = stringLiteralValue(D)) return HexCode(textBytes(*value));
  }
  return HexCode(textBytes(D));
}

std::string dateDefaultLiteral(std::string_view D) {
  // Turned into the server's own function, so that the time is taken at each insert and not fixed
  // when the table is created.
  if (isCurrentTimestamp(D)) return "getdate()";
  // The zero date has month 0 and day 0 and is no calendar day, so it is replaced before the text
  // is parsed.
  if (D == "0000-00-00 00:00:00" || D == "0000-00-00") return earliestDate;
  const auto value = ado::DateTime::parse(D);
  if (!value) typeMismatch();
  return dateLiteral(*value);
}

}  // namespace

std::string dateLiteral(ado::DateTime value) {
  // The date is filled in before the comparison below, so a time alone is judged by 1899, which is
  // late enough: 08:15:00 becomes '1899-12-30 08:15:00'.
  if (value.part == ado::DateTime::Part::Time) {
    value.year = 1899;
    value.month = 12;
    value.day = 30;
  }
  const ado::DateTime earliest{.year = 1753, .month = 1, .day = 1};
  // Tuples compare from the year downwards, and a later field counts only when the earlier ones
  // are equal.
  if (std::tie(value.year, value.month, value.day, value.hour, value.minute, value.second) <
      std::tie(earliest.year, earliest.month, earliest.day, earliest.hour, earliest.minute, earliest.second))
    return earliestDate;
  value.part = ado::DateTime::Part::DateAndTime;
  // The fraction of a second is cut off, not rounded: 23:59:59.9 stays 23:59:59 and cannot slip
  // into the next day.
  value.nanosecond = 0;
  return "'" + value.text() + "'";
}

std::string floatLiteral(const ado::Variant& number) {
  std::string plain = withDecimalPoint(strForm(number));
  // The Str form begins with a blank or a minus sign, which is no digit and is left out of the
  // count.
  const std::string_view digits = std::string_view(plain).substr(1);
  const std::size_t point = digits.find('.');
  // A lone 0 before the point is not counted: 0.25 has 2 digits, 123.5 has 4. A number of 41
  // integer digits with ".0" has 42 and needs the exponent form.
  const std::size_t integerDigits = digits.substr(0, point) == "0" ? 0 : point;
  if (integerDigits + (digits.size() - point - 1) <= maxNumericDigits) return plain;
  char buffer[64];
  // A float is written as a float. Widened to double first, 0.1 would come out as
  // 0.10000000149011612.
  const float* single = number.get<float>();
  const auto written =
      single != nullptr
          ? std::to_chars(buffer, buffer + sizeof buffer, *single, std::chars_format::scientific)
          : std::to_chars(buffer, buffer + sizeof buffer, number.toDouble(), std::chars_format::scientific);
  const std::string text(buffer, written.ptr);
  // Keeps the leading blank of the Str form for numbers that are not negative, so both ways of
  // writing look alike: " 1e+40".
  return text.front() == '-' ? text : " " + text;
}

std::string unicodeLiteral(std::string_view text) {
  return "N'" + withQuotesDoubled(text) + "'";
}

std::string typeText(const ado::Column& col, std::string_view serverType) {
  switch (col.Type) {
    case ado::adSmallInt:
      return "int";
    case ado::adInteger:
      return "BigInt";
    case ado::adSingle:
      return "real";
    case ado::adDouble:
      return "float";
    case ado::adBoolean:
      return "bit";
    case ado::adTinyInt:
      // T-SQL's tinyint runs from 0 to 255 and has no room for the negative values of a signed
      // one.
      return "smallint";
    case ado::adUnsignedTinyInt:
      return "tinyint";
    case ado::adUnsignedSmallInt:
      return "int";
    // The driver reports BIGINT as INT (option 16384), so an unsigned one is told by its server type.
    case ado::adUnsignedInt:
      return isUnsignedBigInt(serverType) ? "numeric(20,0)" : "BigInt";
    case ado::adBigInt:
      return "BigInt";
    case ado::adUnsignedBigInt:
      // The largest value, 18446744073709551615, has 20 digits and is beyond a signed bigint.
      return "numeric(20,0)";
    case ado::adBinary:
      return "binary(" + std::to_string(col.DefinedSize) + ")";
    case ado::adChar:
    case ado::adVarChar:
    case ado::adVarWChar:
      return sized("nvarchar", col.DefinedSize, maxUnicodeLength);
    case ado::adNumeric:
      return "numeric(" + std::to_string(col.Precision) + "," + std::to_string(col.NumericScale) + ")";
    case ado::adDBDate:
    case ado::adDBTime:
    case ado::adDBTimeStamp:
      return "datetime";
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      return "ntext";
    case ado::adVarBinary:
      return sized("varbinary", col.DefinedSize, maxBinaryLength);
    case ado::adLongVarBinary:
      return "image";
    default:
      return "";
  }
}

// The groups of types are tried first and the switch takes what is left, text and Boolean. A type
// that fits nowhere throws a type mismatch, so a column is never created with a default in the
// wrong form.
std::string defaultLiteral(const ado::Column& col, std::string_view D) {
  // Text that reads as a number goes in bare; other text is quoted and its conversion left to the
  // server.
  if (isIntegerType(col.Type)) return readsAsNumber(D) ? std::string(D) : "'" + withQuotesDoubled(D) + "'";
  if (isFloatType(col.Type)) return floatLiteral(ado::Variant::fromText(std::string(D)));
  if (isDecimalType(col.Type)) {
    auto number = strFormOfText(D);
    if (!number) typeMismatch();
    return withDecimalPoint(std::move(*number));
  }
  if (isDateType(col.Type)) return dateDefaultLiteral(D);
  if (isBinaryType(col.Type)) return binaryLiteral(col, D);
  switch (col.Type) {
    case ado::adBoolean:
      return truthLiteral(D);
    case ado::adChar:
    case ado::adVarChar:
    case ado::adVarWChar:
      return unicodeLiteral(D);
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      // Takes a quoted default out of its MySQL form first: 'it\'s' is read as it's and written as
      // N'it''s'. A default that is no single literal is used as it stands.
      return unicodeLiteral(stringLiteralValue(D).value_or(std::string(D)));
    default:
      typeMismatch();
  }
}

std::string GetColumnType(const ado::Column& col, const ShowColumnsRow& row, bool& blnHasIdentityColumn,
                          ColumnInfo& info) {
  std::string text = typeText(col, row.Type);
  info.IsNullable = !row.Null.empty() && row.Null.front() == 'Y';
  text += info.IsNullable ? " NULL" : " NOT NULL";
  if (row.Extra == "auto_increment") {
    text += " Identity";
    // Only ever set, never cleared, so the caller must start with false for each table.
    blnHasIdentityColumn = true;
  }
  // A nullable unique column takes its uniqueness from the filtered index of its key instead: a
  // UNIQUE constraint would refuse a second NULL, which MySQL allows.
  if (row.Key == "UNI" && !info.IsNullable) text += " Unique";
  // A NULL default and an empty one both leave the clause out and info.DefaultValue unchanged.
  if (row.Default && !row.Default->empty()) {
    info.DefaultValue = defaultLiteral(col, *row.Default);
    text += " Default " + info.DefaultValue;
  }
  return text;
}

}  // namespace engine::mysql

namespace engine {

namespace {

constexpr std::int32_t noCurrentRecord = 3021;  // adErrNoCurrentRecord

// Reads the whole result at once, so that matching the columns afterwards needs no further query.
std::vector<mysql::ShowColumnsRow> showColumns(ado::Connection& conSrc, const std::string& tabName) {
  ado::Recordset list = conSrc.Execute("show columns from " + mySqlName(tabName));
  std::vector<mysql::ShowColumnsRow> rows;
  for (; !list.IsEOF(); list.MoveNext()) {
    ado::FieldList& fields = list.Fields();
    const ado::Variant& defaultValue = fields["Default"].Value();
    rows.push_back({fields["Field"].Value().toText(), fields["Type"].Value().toText(), fields["Null"].Value().toText(),
                    fields["Key"].Value().toText(),
                    defaultValue.isNull() ? std::nullopt : std::optional<std::string>(defaultValue.toText()),
                    fields["Extra"].Value().toText()});
  }
  return rows;
}

// The row of a column: its exact name, else the one that differs in letter case only (MySQL's
// column names ignore case).
const mysql::ShowColumnsRow& rowOf(const std::vector<mysql::ShowColumnsRow>& rows, const std::string& column) {
  // The exact name goes first, so a row that differs only in case cannot win over the right one.
  // The reference returned points into rows, which must outlive its use.
  auto row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.Field == column; });
  if (row == rows.end())
    row = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return equalsIgnoringCase(r.Field, column); });
  if (row == rows.end())
    throw ado::Error(noCurrentRecord, "MySql",
                     "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires "
                     "a current record.");
  return *row;
}

}  // namespace

std::string MySqlDatabase::createTableStatement(const ado::Table& tabSrc, ado::Connection& conSrc,
                                                bool& blnHasIdentityColumn) {
  const std::vector<ado::Column>& columns = tabSrc.Columns();
  // Cleared for each table. The row copy takes entry i for the i-th selected column, so the
  // entries must keep the order of the catalogue's columns.
  columnInfoList_.assign(columns.size() + 1, ColumnInfo{});
  const std::vector<mysql::ShowColumnsRow> rows = showColumns(conSrc, tabSrc.Name());
  const bool replace = ReplaceSpaceWithUnderscore();
  std::string statement = "Create Table " + msSqlName(blanksReplaced(tabSrc.Name(), replace)) + "(";
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const ado::Column& col = columns[i];
    // The row is looked up by the source's name, while the statement gets the name with blanks
    // replaced; swapped, a column with a blank would not be found.
    statement += (i == 0 ? "" : ", ") + msSqlName(blanksReplaced(col.Name, replace)) + " " +
                 mysql::GetColumnType(col, rowOf(rows, col.Name), blnHasIdentityColumn, columnInfoList_[i]);
  }
  return statement + ")";
}

}  // namespace engine
