/*
 * Writes the MySQL column definition for an ADO column that comes from MS SQL Server.
 * columnDefinition joins the type from typeText, the NULL rule, the identity clause and the
 * default, and notes nullability and default in the ColumnInfo for the row copy. defaultText first
 * strips the stored default's outer parentheses, then converts it by type group. An empty default
 * text means no Default clause; a text that cannot be read as its type's value throws a type
 * mismatch.
 */
#include "engine/MsSqlColumnType.h"

#include <cstdio>

#include "engine/HexCode.h"
#include "engine/LetterCase.h"
#include "engine/MsSqlValueText.h"
#include "engine/StrForm.h"
#include "engine/TypeGroups.h"
#include "platform/ado/Error.h"

namespace engine::mssql {

namespace {

[[noreturn]] void typeMismatch() {
  throw ado::Error(ado::errc::TypeMismatch, "Tablora", "Type mismatch");
}

// The text of a T-SQL string literal ('it''s' or N'it''s'); nullopt for anything else.
std::optional<std::string> literalValue(std::string_view d) {
  // A lone N becomes empty here and fails the length test below, which also keeps a single
  // apostrophe from counting as both ends.
  if (!d.empty() && (d.front() == 'N' || d.front() == 'n')) d.remove_prefix(1);
  if (d.size() < 2 || d.front() != '\'' || d.back() != '\'') return std::nullopt;
  d = d.substr(1, d.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i] == '\'') {
      // An undoubled apostrophe inside means more than one literal: 'a'+'b' ends its first literal
      // after a, so the whole is no literal.
      if (i + 1 >= d.size() || d[i + 1] != '\'') return std::nullopt;
      ++i;
    }
    out += d[i];
  }
  return out;
}

// A default as the value it stands for: a string literal's text, anything else as it is.
std::string valueOf(std::string_view d) {
  return literalValue(d).value_or(std::string(d));
}

ado::DateTime readDateTime(std::string_view d) {
  // "20010203 04:05:06" has its first non-digit at 8 and becomes "2001-02-03 04:05:06";
  // "2001-02-03" has it at 4 and stays. An all-digit text gives npos, which also passes the test.
  std::string text = valueOf(d);
  // MS SQL's unseparated form, "20010203" or "20010203 04:05:06".
  if (text.size() >= 8 && text.find_first_not_of("0123456789") >= 8)
    text = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) + text.substr(8);
  const auto value = ado::DateTime::parse(text);
  if (!value) typeMismatch();
  return *value;
}

// The pattern must take six integers in this order, year to second; the quoted pattern fills 21
// characters for a four-digit year.
std::string dateTimeText(const ado::DateTime& v, const char* pattern) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, v.year, v.month, v.day, v.hour, v.minute, v.second);
  return buffer;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A binary default is a hex literal ("0x0A0B"), the bytes it stands for.
ado::Bytes hexLiteralBytes(std::string_view d) {
  // Two digits make a byte, so an odd length is refused. "0x" alone passes and gives no bytes;
  // "0x0A0B" gives 10 and 11.
  if (d.size() < 2 || d[0] != '0' || (d[1] != 'x' && d[1] != 'X') || d.size() % 2 != 0) typeMismatch();
  ado::Bytes bytes;
  for (std::size_t i = 2; i < d.size(); i += 2) {
    const int high = hexDigit(d[i]);
    const int low = hexDigit(d[i + 1]);
    if (high < 0 || low < 0) typeMismatch();
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

// A string literal is unpacked and quoted afresh for MySQL. Other text stays bare when it reads as
// a number without its apostrophes, as 5 does, and is quoted whole otherwise.
std::string characterDefault(std::string_view d) {
  if (const auto text = literalValue(d)) return "'" + Quote(*text) + "'";
  std::string withoutApostrophes;
  for (const char c : d)
    if (c != '\'') withoutApostrophes += c;
  if (readsAsNumber(withoutApostrophes)) return std::string(d);
  return "'" + Quote(d) + "'";
}

}  // namespace

std::string typeText(const ado::Column& col) {
  const auto sized = [&](const char* name) {
    // The name brings its opening parenthesis along: size 255 gives "VARCHAR(255)", size 256 gives
    // "Text".
    return col.DefinedSize < 256 ? name + std::to_string(col.DefinedSize) + ")" : std::string("Text");
  };
  switch (col.Type) {
    case ado::adSmallInt:
      return "SMALLINT(6)";
    case ado::adInteger:
      return "INT";
    case ado::adSingle:
      return "FLOAT";
    case ado::adDouble:
      return "DOUBLE";
    case ado::adCurrency:
      return "DECIMAL(19,4)";
    case ado::adBoolean:
    case ado::adTinyInt:
      return "TINYINT(1)";
    case ado::adUnsignedTinyInt:
      // MS SQL's tinyint holds 0 to 255.
      return "TINYINT UNSIGNED";
    case ado::adVariant:
    case ado::adGUID:
    case ado::adLongVarBinary:
      return "LONGBLOB";
    case ado::adBigInt:
      return "BIGINT";
    case ado::adBinary:
    case ado::adVarBinary:
      return "BLOB";
    case ado::adChar:
    case ado::adWChar:
      return sized("varchar(");
    case ado::adNumeric:
      return "DECIMAL(" + std::to_string(col.Precision) + "," + std::to_string(col.NumericScale) + ")";
    case ado::adDBTimeStamp:
      // MS SQL's datetime counts in 1/300 seconds: three decimals keep every value.
      return "DATETIME(3)";
    case ado::adVarChar:
    case ado::adVarWChar:
      return sized("VARCHAR(");
    case ado::adLongVarChar:
    case ado::adLongVarWChar:
      return "LONGTEXT";
    default:
      return "";
  }
}

// Peels one pair per round: "((0))" becomes "(0)", then "0". The result is a view into the
// caller's text, which must outlive it.
std::string_view unwrappedDefault(std::string_view stored) {
  for (;;) {
    if (stored.size() < 2 || stored.front() != '(' || stored.back() != ')') return stored;
    // The outer pair must enclose the whole text: "(1)+(2)" is no candidate.
    int depth = 0;
    // Parentheses inside a string literal do not count, so "('a)')" still loses its outer pair. A
    // doubled apostrophe flips the flag twice and leaves it as it was.
    bool inLiteral = false;
    for (std::size_t i = 0; i + 1 < stored.size(); ++i) {
      const char c = stored[i];
      if (c == '\'') inLiteral = !inLiteral;
      if (inLiteral) continue;
      if (c == '(') ++depth;
      // The scan stops before the last character, so depth 0 here means the first parenthesis
      // closes too early, as at index 2 of "(1)+(2)".
      if (c == ')' && --depth == 0) return stored;
    }
    stored = stored.substr(1, stored.size() - 2);
  }
}

std::string defaultText(std::int32_t dataType, std::string_view stored) {
  const std::string_view d = unwrappedDefault(stored);
  // DEFAULT NULL is no default at all, in every group.
  if (lowerCase(d) == "null") return "";
  const auto type = static_cast<ado::DataTypeEnum>(dataType);
  if (isIntegerType(type)) return std::string(d);
  if (isFloatType(type) || isDecimalType(type)) {
    // valueOf lets a quoted number such as '1.5' count as well.
    const auto number = strFormOfText(valueOf(d));
    if (!number) typeMismatch();
    return withDecimalPoint(*number);
  }
  switch (type) {
    case ado::adBoolean:
      return ado::Variant::fromText(valueOf(d)).toBool() ? "1" : "0";
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime:
      // The current time is no fixed value to write out, so the column gets no default; lowerCase
      // lets GETDATE() match too.
      if (lowerCase(d) == "getdate()") return "";
      return dateTimeText(readDateTime(d), "'%04d-%02d-%02d %02d:%02d:%02d'");
    case ado::adDBTimeStamp:
      if (lowerCase(d) == "getdate()") return "";
      // Digits only, without quotes: 2001-02-03 04:05:06 becomes 20010203040506.
      return dateTimeText(readDateTime(d), "%04d%02d%02d%02d%02d%02d");
    case ado::adBSTR:
    case ado::adChar:
    case ado::adLongVarChar:
    case ado::adVarChar:
    case ado::adLongVarWChar:
    case ado::adVarWChar:
    case ado::adWChar:
      return characterDefault(d);
    case ado::adGUID:
      return HexCodeGUID(valueOf(d));
    case ado::adLongVarBinary:
    case ado::adVarBinary:
      return HexCode(hexLiteralBytes(d));
    default:
      return "";
  }
}

std::string columnDefinition(const ado::Column& col, std::string_view strIdentityColumn,
                             const std::optional<StoredDefault>& storedDefault, ColumnInfo& info) {
  std::string definition = typeText(col);
  info.IsNullable = (col.Attributes & ado::adColNullable) != 0;
  definition += info.IsNullable ? " NULL" : " NOT NULL";
  // The name must match exactly, letter case included; an empty strIdentityColumn means the table
  // has no such column.
  if (!strIdentityColumn.empty() && col.Name == strIdentityColumn) definition += " primary key auto_increment";
  const std::string text = storedDefault ? defaultText(storedDefault->dataType, storedDefault->text) : std::string();
  // An integer column that allows nulls, with the stored default "((0))", ends as "INT NULL
  // Default 0". Without a default, info.DefaultValue keeps what the caller passed in.
  if (!text.empty()) {
    definition += " Default " + text;
    info.DefaultValue = text;
  }
  return definition;
}

}  // namespace engine::mssql
