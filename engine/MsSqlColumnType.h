#pragma once
// MySQL column definitions for the columns of an MS SQL table.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "platform/ado/Catalog.h"

namespace engine::mssql {

// The MySQL type for the column's ADO type; "" for a type without one.
std::string typeText(const ado::Column& col);

// The default as MS SQL Server stores it, without the parentheses the server puts around it:
// "((0))" gives "0", "(getdate())" gives "getdate()", "((1)+(2))" stays "(1)+(2)".
std::string_view unwrappedDefault(std::string_view stored);

// The default text written after " Default " for a column whose stored default is `stored`
// (COLUMN_DEFAULT of the columns schema) and whose schema type is `dataType`; "" for none.
// Throws ado::Error 13 when the default cannot be read as its type needs.
std::string defaultText(std::int32_t dataType, std::string_view stored);

// What the columns schema tells of a column's default: nullopt when it has none.
struct StoredDefault {
  std::int32_t dataType = 0;
  std::string text;
};

// Type, " NULL" or " NOT NULL", " primary key auto_increment" for the identity column, and
// " Default " with the default text. Records the nullability (and a non-empty default text) in
// `info`.
std::string columnDefinition(const ado::Column& col, std::string_view strIdentityColumn,
                             const std::optional<StoredDefault>& storedDefault, ColumnInfo& info);

}  // namespace engine::mssql
