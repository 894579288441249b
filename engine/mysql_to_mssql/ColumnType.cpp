#include "engine/mysql_to_mssql/ColumnType.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <tuple>

#include "engine/HexCode.h"
#include "engine/StrForm.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Enclosed.h"
#include "platform/ado/Error.h"
#include "platform/ado/TypeGroups.h"

namespace engine::mysql_to_mssql {

namespace {

constexpr std::int64_t maxUnicodeLength = 4000;  // longest nvarchar(n); longer texts need nvarchar(max)
constexpr std::int64_t maxBinaryLength = 8000;   // longest varbinary(n)
constexpr std::size_t maxNumericDigits = 38;     // longest numeric literal T-SQL reads
const std::string earliestDate = "'1753-01-01T00:00:00'";
// Case-sensitive collations of MS SQL Server for texts that MySQL compares by letter case.
constexpr const char* binaryCollation = "Latin1_General_BIN2";
constexpr const char* caseSensitiveCollation = "Latin1_General_CS_AS";

[[noreturn]] void typeMismatch() {
  throw ado::Error(ado::errc::TypeMismatch, "MySql", "Type mismatch");
}

// The words of a collation's name: utf8mb4_0900_as_cs gives utf8mb4, 0900, as, cs.
std::vector<std::string> collationWords(std::string_view collation) {
  std::vector<std::string> words;
  const std::string name = ado::lowerCase(collation);
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('_', start), name.size());
    words.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// Character sets that hold characters beyond the Basic Multilingual Plane, two UTF-16 units each.
bool holdsSupplementaryCharacters(std::string_view collation) {
  if (collation.empty()) return false;
  const std::string set = collationWords(collation).front();
  return set == "utf8mb4" || set == "utf16" || set == "utf16le" || set == "utf32";
}

std::string sized(std::string_view type, std::int64_t size, std::int64_t largest) {
  return std::string(type) + "(" + (size > largest ? std::string("max") : std::to_string(size)) + ")";
}

bool isUnsignedBigInt(std::string_view serverType) {
  const std::string type = ado::lowerCase(serverType);
  return type.starts_with("bigint") && type.find("unsigned") != std::string::npos;
}

// CURRENT_TIMESTAMP and its synonyms, with or without parentheses (and a precision inside them).
bool isCurrentTimestamp(std::string_view D) {
  std::string text = ado::lowerCase(D);
  if (const auto open = text.find('('); open != std::string::npos) {
    if (text.back() != ')') return false;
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
      if (i + 1 < D.size() && D[i + 1] == '\'') {
        out += '\'';
        ++i;
        continue;
      }
      if (i + 1 != D.size()) return std::nullopt;
      return out;
    }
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
  return std::nullopt;
}

// The digits of a bit-value literal b'0101'; nullopt for anything else.
std::optional<std::string> bitDigits(std::string_view D) {
  if (D.size() < 3 || (D[0] != 'b' && D[0] != 'B') || D[1] != '\'' || D.back() != '\'') return std::nullopt;
  const std::string_view digits = D.substr(2, D.size() - 3);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0' || c == '1'; })) return std::nullopt;
  return std::string(digits);
}

// The bytes of a bit value, most significant first, at least `size` of them.
ado::Bytes bitBytes(std::string_view digits, std::int64_t size) {
  const std::size_t count =
      std::max<std::size_t>((digits.size() + 7) / 8, static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
  ado::Bytes bytes(count, 0);
  std::size_t bit = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, ++bit) {
    if (*it == '1') bytes[count - 1 - bit / 8] |= static_cast<std::uint8_t>(1u << (bit % 8));
  }
  return bytes;
}

ado::Bytes textBytes(std::string_view text) {
  return ado::Bytes(text.begin(), text.end());
}

std::string truthLiteral(std::string_view D) {
  if (const auto digits = bitDigits(D)) return digits->find('1') != std::string::npos ? "1" : "0";
  return ado::Variant::fromText(std::string(D)).toBool() ? "1" : "0";
}

std::string binaryLiteral(const ado::Column& col, std::string_view D) {
  if (const auto digits = bitDigits(D))
    return HexCode(bitBytes(*digits, col.Type == ado::adBinary ? col.DefinedSize : 0));
  return HexCode(textBytes(D));
}

// MariaDB from 10.2.7 on quotes literal defaults in information_schema.COLUMNS ("10.11.6-MariaDB").
bool quotesLiteralDefaults(std::string_view version) {
  if (ado::lowerCase(version).find("mariadb") == std::string::npos) return false;
  int major = 0, minor = 0, patch = 0;
  if (std::sscanf(std::string(version).c_str(), "%d.%d.%d", &major, &minor, &patch) != 3) return true;
  return std::tie(major, minor, patch) >= std::make_tuple(10, 2, 7);
}

bool isCurrentDate(std::string_view D) {
  const std::string text = ado::lowerCase(D);
  return text == "curdate()" || text == "current_date" || text == "current_date()";
}

// An expression that is one string literal, in parentheses or after a character set
// ((_utf8mb4'abc'), as MySQL 8 writes a literal default of a TEXT column); nullopt otherwise.
std::optional<std::string> literalInExpression(std::string_view D) {
  while (D.size() >= 2 && D.front() == '(' && D.back() == ')') D = D.substr(1, D.size() - 2);
  if (!D.empty() && D.front() == '_') {
    const std::size_t quote = D.find('\'');
    if (quote == std::string_view::npos) return std::nullopt;
    const std::string_view set = D.substr(1, quote - 1);
    if (set.empty() || !std::all_of(set.begin(), set.end(), [](unsigned char c) { return std::isalnum(c); }))
      return std::nullopt;
    D = D.substr(quote);
  }
  return stringLiteralValue(D);
}

std::string dateDefaultLiteral(std::string_view D) {
  if (isCurrentTimestamp(D)) return "getdate()";
  if (D == "0000-00-00 00:00:00" || D == "0000-00-00") return earliestDate;
  const auto value = ado::DateTime::parse(D);
  if (!value) typeMismatch();
  return dateLiteral(*value);
}

}  // namespace

std::string dateLiteral(ado::DateTime value) {
  if (value.part == ado::DateTime::Part::Time) {
    value.year = 1899;
    value.month = 12;
    value.day = 30;
  }
  const ado::DateTime earliest{.year = 1753, .month = 1, .day = 1};
  if (std::tie(value.year, value.month, value.day, value.hour, value.minute, value.second) <
      std::tie(earliest.year, earliest.month, earliest.day, earliest.hour, earliest.minute, earliest.second))
    return earliestDate;
  value.part = ado::DateTime::Part::DateAndTime;
  std::string text = value.text();
  text[10] = 'T';
  return "'" + text + "'";
}

std::string floatLiteral(const ado::Variant& number) {
  std::string plain = withDecimalPoint(strForm(number));
  const std::string_view digits = std::string_view(plain).substr(1);
  const std::size_t point = digits.find('.');
  const std::size_t integerDigits = digits.substr(0, point) == "0" ? 0 : point;
  if (integerDigits + (digits.size() - point - 1) <= maxNumericDigits) return plain;
  char buffer[64];
  const float* single = number.get<float>();
  const auto written =
      single != nullptr
          ? std::to_chars(buffer, buffer + sizeof buffer, *single, std::chars_format::scientific)
          : std::to_chars(buffer, buffer + sizeof buffer, number.toDouble(), std::chars_format::scientific);
  const std::string text(buffer, written.ptr);
  return text.front() == '-' ? text : " " + text;
}

std::string unicodeLiteral(std::string_view text) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '\\' && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
      pieces.push_back(text.substr(start, i + 1 - start));
      start = i + 1;
    }
  }
  if (pieces.empty()) return "N" + ado::enclosed(text, '\'', '\'');
  pieces.push_back(text.substr(start));
  // Characters of UTF-8 text are never more than its bytes.
  const bool mayBeLong = text.size() > static_cast<std::size_t>(maxUnicodeLength);
  std::string joined;
  for (const std::string_view piece : pieces) {
    const std::string literal = "N" + ado::enclosed(piece, '\'', '\'');
    if (joined.empty())
      joined = mayBeLong ? "CAST(" + literal + " AS nvarchar(max))" : literal;
    else
      joined += " + " + literal;
  }
  return "(" + joined + ")";
}

ColumnDefault columnDefault(std::string_view serverVersion, const std::optional<std::string>& catalogueDefault,
                            const std::optional<std::string>& shownDefault, std::string_view extra) {
  if (!quotesLiteralDefaults(serverVersion)) {
    if (!shownDefault || ado::lowerCase(extra).find("default_generated") == std::string::npos) return {shownDefault};
    if (auto literal = literalInExpression(*shownDefault)) return {std::move(literal)};
    return {shownDefault, true};
  }
  if (!catalogueDefault || *catalogueDefault == "NULL") return {};
  const std::string& D = *catalogueDefault;
  if (!D.empty() && D.front() == '\'') {
    if (auto literal = stringLiteralValue(D)) return {std::move(literal)};
  }
  if (readsAsNumber(D) || bitDigits(D)) return {D};
  return {D, true};
}

std::optional<std::string> expressionDefault(const ado::Column& col, std::string_view expression) {
  if (!isDateType(col.Type)) return std::nullopt;
  if (isCurrentTimestamp(expression)) return "getdate()";
  if (isCurrentDate(expression) && col.Type != ado::adDBTime) return "CONVERT(date, getdate())";
  return std::nullopt;
}

std::string collationClause(const ado::Column& col, std::string_view collation) {
  if (!isCharacterType(col.Type) || collation.empty()) return "";
  const std::vector<std::string> words = collationWords(collation);
  const auto has = [&](std::string_view word) { return std::find(words.begin(), words.end(), word) != words.end(); };
  if (has("bin")) return std::string(" COLLATE ") + binaryCollation;
  if (has("cs")) return std::string(" COLLATE ") + caseSensitiveCollation;
  return "";
}

std::string typeText(const ado::Column& col, std::string_view serverType, std::string_view collation) {
  // MS SQL Server has no texts and binaries of length 0; one of length 1 holds the empty value.
  const std::int64_t size = std::max<std::int64_t>(col.DefinedSize, 1);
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
      return "numeric(20,0)";
    case ado::adBinary:
      return col.DefinedSize > 0 ? "binary(" + std::to_string(col.DefinedSize) + ")" : "varbinary(1)";
    case ado::adChar:
    case ado::adVarChar:
    case ado::adVarWChar:
      return sized("nvarchar", holdsSupplementaryCharacters(collation) ? 2 * size : size, maxUnicodeLength);
    case ado::adNumeric:
      return "numeric(" + std::to_string(col.Precision) + "," + std::to_string(col.NumericScale) + ")";
    // Fractions of seconds are kept where the source has them.
    case ado::adDBTime:
      return col.NumericScale > 0 ? "time(" + std::to_string(col.NumericScale) + ")" : "datetime";
    case ado::adDBTimeStamp:
      return col.NumericScale > 0 ? "datetime2(" + std::to_string(col.NumericScale) + ")" : "datetime";
    case ado::adDBDate:
      return "datetime";
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      return "ntext";
    case ado::adVarBinary:
      return sized("varbinary", size, maxBinaryLength);
    case ado::adLongVarBinary:
      return "image";
    default:
      return "";
  }
}

std::string defaultLiteral(const ado::Column& col, std::string_view D) {
  if (isIntegerType(col.Type)) return readsAsNumber(D) ? std::string(D) : ado::enclosed(D, '\'', '\'');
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
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      return unicodeLiteral(D);
    default:
      typeMismatch();
  }
}

std::string GetColumnType(const ado::Column& col, const ShowColumnsRow& row, bool& blnHasIdentityColumn,
                          ColumnInfo& info) {
  std::string text = typeText(col, row.Type, row.Collation) + collationClause(col, row.Collation);
  // MS SQL Server numbers integers and decimals without fraction only; a float numbered by MySQL
  // keeps its values as they are. Its numbers are never NULL, which an identity must declare.
  const bool identity = row.Extra == "auto_increment" && !isFloatType(col.Type);
  info.IsNullable = !identity && !row.Null.empty() && row.Null.front() == 'Y';
  text += info.IsNullable ? " NULL" : " NOT NULL";
  if (identity) {
    text += " Identity";
    blnHasIdentityColumn = true;
  }
  // A nullable unique column takes its uniqueness from the filtered index of its key instead: a
  // UNIQUE constraint would refuse a second NULL, which MySQL allows.
  if (row.Key == "UNI" && !info.IsNullable) text += " Unique";
  if (row.Default && !row.Default->empty()) {
    const std::optional<std::string> literal =
        row.DefaultIsExpression ? expressionDefault(col, *row.Default) : defaultLiteral(col, *row.Default);
    if (literal) {
      info.DefaultValue = *literal;
      text += " Default " + info.DefaultValue;
    }
  }
  return text;
}

}  // namespace engine::mysql_to_mssql
