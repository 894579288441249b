#pragma once
// MySQL column definitions in T-SQL: the text that follows a column's bracketed name in the
// "Create Table" statement of the MySQL to MS SQL transfer.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Variant.h"

namespace engine::mysql {

// One row of "show columns from": the fields a column definition reads.
struct ShowColumnsRow {
  std::string Field;
  std::string Type;                    // the server's own type text, such as "bigint(20) unsigned"
  std::string Null;                    // "YES" or "NO"
  std::string Key;                     // "PRI", "UNI", "MUL" or ""
  std::optional<std::string> Default;  // nullopt for NULL
  std::string Extra;
};

// The MS SQL type that holds every value of the column; "" for a type without one.
std::string typeText(const ado::Column& col, std::string_view serverType);

// The T-SQL literal of a column default D as "show columns" gives it. Throws ado::Error 13 when D
// cannot be read as its column's type needs.
std::string defaultLiteral(const ado::Column& col, std::string_view D);

// Type, " NULL" or " NOT NULL", " Identity", " Unique" and " Default " with the literal, in that
// order. Records the column's nullability (and its default literal, when it has one) in `info`
// and raises blnHasIdentityColumn for an auto-increment column.
std::string GetColumnType(const ado::Column& col, const ShowColumnsRow& row, bool& blnHasIdentityColumn,
                          ColumnInfo& info);

// The literal of a date and time: "'yyyy-mm-dd hh:mm:ss'", a time alone on 1899-12-30, and
// "'1753-01-01 00:00:00'" for anything earlier, which MS SQL's datetime cannot hold.
std::string dateLiteral(ado::DateTime value);

// A float or real number: the Str form, ".0" appended when it has no point; beyond the 38 digits
// of T-SQL's numeric literals, the shortest form with an exponent, which T-SQL reads as a float.
// Throws ado::Error 13 for what is no number.
std::string floatLiteral(const ado::Variant& number);

// A text as a Unicode T-SQL string literal: N'...' with every apostrophe doubled.
std::string unicodeLiteral(std::string_view text);

}  // namespace engine::mysql
