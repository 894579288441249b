#include "engine/mssql_to_mysql/ColumnType.h"

#include <cstdio>
#include <initializer_list>

#include "engine/HexCode.h"
#include "engine/StrForm.h"
#include "engine/mssql_to_mysql/ValueText.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/Error.h"
#include "platform/ado/TypeGroups.h"

namespace engine::mssql_to_mysql {

namespace {

[[noreturn]] void typeMismatch() {
  throw ado::Error(ado::errc::TypeMismatch, "Tablora", "Type mismatch");
}

// The text of a T-SQL string literal ('it''s' or N'it''s'); nullopt for anything else.
std::optional<std::string> literalValue(std::string_view d) {
  if (!d.empty() && (d.front() == 'N' || d.front() == 'n')) d.remove_prefix(1);
  if (d.size() < 2 || d.front() != '\'' || d.back() != '\'') return std::nullopt;
  d = d.substr(1, d.size() - 2);
  std::string out;
  for (std::size_t i = 0; i < d.size(); ++i) {
    if (d[i] == '\'') {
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
  std::string text = valueOf(d);
  // MS SQL's unseparated form, "20010203" or "20010203 04:05:06".
  if (text.size() >= 8 && text.find_first_not_of("0123456789") >= 8)
    text = text.substr(0, 4) + "-" + text.substr(4, 2) + "-" + text.substr(6, 2) + text.substr(8);
  const auto value = ado::DateTime::parse(text);
  if (!value) typeMismatch();
  return *value;
}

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

// A GUID literal's text in the braced upper-case form the catalogue gives its values in
// ("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), with or without braces; nullopt for anything else.
std::optional<std::string> guidText(std::string_view d) {
  const auto text = literalValue(d);
  if (!text) return std::nullopt;
  std::string_view digits = *text;
  if (digits.size() == 38 && digits.front() == '{' && digits.back() == '}') digits = digits.substr(1, 36);
  if (digits.size() != 36) return std::nullopt;
  std::string braced = "{";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
    if (hyphenPlace ? digits[i] != '-' : hexDigit(digits[i]) < 0) return std::nullopt;
    braced += ado::upperAscii(digits[i]);
  }
  return braced + "}";
}

// MS SQL's functions for the current local date and time; UTC ones have no MySQL default equal.
bool isLocalCurrentTime(std::string_view d) {
  const std::string f = ado::lowerCase(d);
  return f == "getdate()" || f == "current_timestamp" || f == "sysdatetime()" || f == "sysdatetimeoffset()";
}

// A default that MySQL has no equal for: left out, and reported.
MySqlDefault leftOut() {
  return MySqlDefault{"", true, true};
}

MySqlDefault characterDefault(std::string_view d) {
  if (const auto text = literalValue(d)) return {"'" + Quote(*text) + "'"};
  // A number is the only thing besides a literal that keeps its meaning; a function call or an
  // expression must not become the text of its call.
  std::string withoutApostrophes;
  for (const char c : d)
    if (c != '\'') withoutApostrophes += c;
  if (readsAsNumber(withoutApostrophes)) return {std::string(d)};
  return leftOut();
}

std::optional<ado::DateTime> dateTimeOf(std::string_view d) {
  try {
    return readDateTime(d);
  } catch (const ado::Error&) {
    return std::nullopt;
  }
}

// yyyymmddhhnnss, and the milliseconds when there are any.
std::string timeStampText(const ado::DateTime& v) {
  std::string text = dateTimeText(v, "%04d%02d%02d%02d%02d%02d");
  if (const int milliseconds = v.nanosecond / 1000000; milliseconds > 0) {
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", milliseconds);
    text += fraction;
  }
  return text;
}

// Only these take a default in the parenthesised form alone on MySQL 8 (1101 otherwise).
bool isTextOrBlob(std::string_view type) {
  const std::string lower = ado::lowerCase(type.substr(0, type.find(' ')));
  return lower == "text" || lower == "longtext" || lower == "blob" || lower == "longblob";
}

// A type MySQL can index whole that holds every value of the column; nullopt when none fits a key.
std::optional<std::string> keyTypeText(const ado::Column& col) {
  const std::string size = std::to_string(col.DefinedSize);
  switch (col.Type) {
    case ado::adChar:
    case ado::adWChar:
      if (col.DefinedSize <= maxKeyCharacters) return "varchar(" + size + ")";
      return std::nullopt;
    case ado::adVarChar:
    case ado::adVarWChar:
      if (col.DefinedSize <= maxKeyCharacters) return "VARCHAR(" + size + ")";
      return std::nullopt;
    case ado::adBinary:
    case ado::adVarBinary:
      if (col.DefinedSize <= maxKeyBytes) return "VARBINARY(" + size + ")";
      return std::nullopt;
    case ado::adGUID:
      // The braced text of the GUID, as the values are read.
      return "CHAR(38)";
    default:
      return std::nullopt;
  }
}

// Does the MS SQL Server collation name hold one of these parts ("CS" in Latin1_General_CS_AS)?
bool hasPart(std::string_view collation, std::initializer_list<std::string_view> parts) {
  std::string part;
  for (std::size_t i = 0; i <= collation.size(); ++i) {
    if (i < collation.size() && collation[i] != '_') {
      part += ado::upperAscii(collation[i]);
      continue;
    }
    for (const std::string_view wanted : parts)
      if (part == wanted) return true;
    part.clear();
  }
  return false;
}

// A case-sensitive (_CS), kana-, width- or variation-selector-sensitive (_KS, _WS, _VSS) or
// binary (_BIN, _BIN2) collation of MS SQL Server: MySQL's accent-sensitive collations ignore
// kana, width and variation selectors, so only the binary one keeps such texts apart.
bool comparesExactly(std::string_view collation) {
  return hasPart(collation, {"CS", "KS", "WS", "VSS", "BIN", "BIN2"});
}

std::string plainTypeText(const ado::Column& col, const ColumnRole& role) {
  if (role.keyed)
    if (auto keyed = keyTypeText(col)) return *keyed;
  // MySQL auto-increments integers only; BIGINT holds every value the caller found.
  if (role.identity != ColumnRole::Identity::None && col.Type == ado::adNumeric && col.NumericScale == 0)
    return "BIGINT";
  const auto sized = [&](const char* name) {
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

}  // namespace

std::string typeText(const ado::Column& col, const ColumnRole& role, std::string_view accentSensitiveCollation) {
  std::string type = plainTypeText(col, role);
  if (!isCharacterType(col.Type)) return type;
  // What compares distinct on the source must stay distinct in MySQL's keys and comparisons; the
  // server's default collation ignores accents as well as case.
  if (comparesExactly(col.Collation)) return type + " CHARACTER SET utf8mb4 COLLATE utf8mb4_bin";
  if (hasPart(col.Collation, {"AS"}))
    return type + " CHARACTER SET utf8mb4 COLLATE " + std::string(accentSensitiveCollation);
  return type;
}

std::string_view unwrappedDefault(std::string_view stored) {
  for (;;) {
    if (stored.size() < 2 || stored.front() != '(' || stored.back() != ')') return stored;
    // The outer pair must enclose the whole text: "(1)+(2)" is no candidate.
    int depth = 0;
    bool inLiteral = false;
    for (std::size_t i = 0; i + 1 < stored.size(); ++i) {
      const char c = stored[i];
      if (c == '\'') inLiteral = !inLiteral;
      if (inLiteral) continue;
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) return stored;
    }
    stored = stored.substr(1, stored.size() - 2);
  }
}

MySqlDefault mySqlDefault(std::int32_t dataType, std::string_view stored, const ColumnRole& role) {
  const std::string_view d = unwrappedDefault(stored);
  // DEFAULT NULL is no default at all, in every group.
  if (ado::lowerCase(d) == "null") return {};
  const auto type = static_cast<ado::DataTypeEnum>(dataType);
  if (isIntegerType(type)) {
    if (readsAsNumber(valueOf(d))) return {std::string(d)};
    return leftOut();
  }
  if (isFloatType(type) || isDecimalType(type)) {
    const auto number = strFormOfText(valueOf(d));
    if (!number) return leftOut();
    return {withDecimalPoint(*number)};
  }
  switch (type) {
    case ado::adBoolean: {
      const ado::Variant value = ado::Variant::fromText(valueOf(d));
      try {
        return {value.toBool() ? "1" : "0"};
      } catch (const ado::Error&) {
        return leftOut();
      }
    }
    case ado::adDate:
    case ado::adDBDate:
    case ado::adDBTime: {
      if (ado::lowerCase(d) == "getdate()") return {};
      const auto value = dateTimeOf(d);
      if (!value) return leftOut();
      return {dateTimeText(*value, "'%04d-%02d-%02d %02d:%02d:%02d'")};
    }
    case ado::adDBTimeStamp: {
      // The column is DATETIME(3): its current time takes the same precision.
      if (isLocalCurrentTime(d)) return {"CURRENT_TIMESTAMP(3)", false, false};
      const auto value = dateTimeOf(d);
      if (!value) return leftOut();
      return {timeStampText(*value)};
    }
    case ado::adBSTR:
    case ado::adChar:
    case ado::adLongVarChar:
    case ado::adVarChar:
    case ado::adLongVarWChar:
    case ado::adVarWChar:
    case ado::adWChar:
      return characterDefault(d);
    case ado::adGUID: {
      const auto guid = guidText(d);
      if (!guid) return leftOut();
      if (role.keyed) return {"'" + *guid + "'"};
      return {HexCodeGUID(*guid)};
    }
    case ado::adBinary:
    case ado::adLongVarBinary:
    case ado::adVarBinary:
      try {
        return {HexCode(hexLiteralBytes(d))};
      } catch (const ado::Error&) {
        return leftOut();
      }
    default:
      return leftOut();
  }
}

ColumnDefinition columnDefinition(const ado::Column& col, const ColumnRole& role,
                                  std::string_view accentSensitiveCollation,
                                  const std::optional<StoredDefault>& storedDefault, ColumnInfo& info) {
  ColumnDefinition result;
  const std::string type = typeText(col, role, accentSensitiveCollation);
  std::string& definition = result.text;
  definition = type;
  info.IsNullable = (col.Attributes & ado::adColNullable) != 0;
  info.GuidAsText = col.Type == ado::adGUID && type == "CHAR(38)";
  definition += info.IsNullable ? " NULL" : " NOT NULL";
  if (role.identity == ColumnRole::Identity::PrimaryKey) definition += " primary key auto_increment";
  if (role.identity == ColumnRole::Identity::OwnKey) definition += " auto_increment";
  if (!storedDefault) return result;
  const MySqlDefault mySql = mySqlDefault(storedDefault->dataType, storedDefault->text, role);
  if (mySql.leftOut) {
    result.leftOutDefault = storedDefault->text;
  } else if (!mySql.text.empty()) {
    definition += " Default " + (mySql.literal && isTextOrBlob(type) ? "(" + mySql.text + ")" : mySql.text);
    if (mySql.literal) info.DefaultValue = mySql.text;
  }
  return result;
}

}  // namespace engine::mssql_to_mysql
