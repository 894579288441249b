#pragma once
// MySQL column definitions in T-SQL: the text that follows a column's bracketed name in the
// "Create Table" statement of the MySQL to MS SQL transfer.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Variant.h"

namespace engine::mysql_to_mssql {

// One row of "show full columns from": the fields a column definition reads.
struct ShowColumnsRow {
  std::string Field;
  std::string Type;                    // the server's own type text, such as "bigint(20) unsigned"
  std::string Null;                    // "YES" or "NO"
  std::string Key;                     // "PRI", "UNI", "MUL" or ""
  std::optional<std::string> Default;  // the literal's value, or the expression; nullopt for NULL
  std::string Extra;
  std::string Collation;             // "" for a column without one
  bool DefaultIsExpression = false;  // Default is an expression (uuid(), curdate() ...), not a value
};

// What a column's default is, from the catalogue's COLUMN_DEFAULT and the "Default" and "Extra"
// fields of "show columns", on a server of that version ("10.11.6-MariaDB", "8.0.36"). MariaDB
// (10.2.7 on) quotes a literal text in COLUMN_DEFAULT and writes an expression as it stands; MySQL
// 8 marks an expression DEFAULT_GENERATED in "Extra", and older servers have literal defaults only.
struct ColumnDefault {
  std::optional<std::string> value;  // the literal's value or the expression; nullopt for none
  bool expression = false;
  bool operator==(const ColumnDefault&) const = default;
};
ColumnDefault columnDefault(std::string_view serverVersion, const std::optional<std::string>& catalogueDefault,
                            const std::optional<std::string>& shownDefault, std::string_view extra);

// The T-SQL of a default expression where MS SQL Server has its equal (the current date and
// time); nullopt for one that it has not, which is left out.
std::optional<std::string> expressionDefault(const ado::Column& col, std::string_view expression);

// The MS SQL type that holds every value of the column; "" for a type without one. A text of a
// character set with characters beyond the Basic Multilingual Plane (utf8mb4) needs two UTF-16
// units for some of them.
std::string typeText(const ado::Column& col, std::string_view serverType, std::string_view collation = {});

// " COLLATE ..." for a text whose comparison tells letter case (a _cs or _bin collation), so that
// what is distinct there stays distinct; "" otherwise.
std::string collationClause(const ado::Column& col, std::string_view collation);

// The T-SQL literal of a column default D as "show columns" gives it. Throws ado::Error 13 when D
// cannot be read as its column's type needs.
std::string defaultLiteral(const ado::Column& col, std::string_view D);

// Type, " NULL" or " NOT NULL", " Identity", " Unique" and " Default " with the literal, in that
// order. Records the column's nullability (and its default literal, when it has one) in `info`
// and raises blnHasIdentityColumn for an auto-increment column.
std::string GetColumnType(const ado::Column& col, const ShowColumnsRow& row, bool& blnHasIdentityColumn,
                          ColumnInfo& info);

// The literal of a date and time in the ISO 8601 form that MS SQL Server reads alike under every
// language and date format: "'yyyy-mm-ddThh:mm:ss'" with the fraction of a second when there is
// one, a time alone on 1899-12-30, and "'1753-01-01T00:00:00'" for anything earlier, which MS
// SQL's datetime cannot hold.
std::string dateLiteral(ado::DateTime value);

// A float or real number: the Str form, ".0" appended when it has no point; beyond the 38 digits
// of T-SQL's numeric literals, the shortest form with an exponent, which T-SQL reads as a float.
// Throws ado::Error 13 for what is no number.
std::string floatLiteral(const ado::Variant& number);

// A text as a Unicode T-SQL string literal: N'...' with every apostrophe doubled. MS SQL Server
// removes a backslash followed by a line break inside a literal, so the literal is cut after such
// a backslash and the pieces joined with "+", the first made nvarchar(max) when the whole may be
// longer than the 4,000 characters a join of shorter texts is cut to.
std::string unicodeLiteral(std::string_view text);

}  // namespace engine::mysql_to_mssql
