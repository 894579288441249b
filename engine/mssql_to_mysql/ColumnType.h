#pragma once
// MySQL column definitions for the columns of an MS SQL table.
#include <optional>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "platform/ado/Catalog.h"

namespace engine::mssql_to_mysql {

// What the table's keys make of a column.
struct ColumnRole {
  enum class Identity {
    None,        // no auto_increment
    PrimaryKey,  // the identity column is the table's whole primary key
    OwnKey,      // an identity column beside (or without) the primary key: a plain key of its own
  };
  Identity identity = Identity::None;
  // Part of an index or foreign key: it needs a type MySQL can index whole.
  bool keyed = false;
};

// MySQL keys take at most this many bytes of a column (InnoDB's DYNAMIC rows), four a character.
constexpr std::int64_t maxKeyBytes = 3072;
constexpr std::int64_t maxKeyCharacters = maxKeyBytes / 4;

// The MySQL type for the column's ADO type; "" for a type without one. A keyed column of a type
// MySQL cannot index whole gets one it can, while its size fits a key; an identity column of
// decimal(p,0) becomes BIGINT. Text of a case-sensitive or binary collation gets utf8mb4_bin, text
// that the source compares ignoring case but not accents `accentSensitiveCollation`.
std::string typeText(const ado::Column& col, const ColumnRole& role, std::string_view accentSensitiveCollation);

// The default as MS SQL Server stores it, without the parentheses the server puts around it:
// "((0))" gives "0", "(getdate())" gives "getdate()", "((1)+(2))" stays "(1)+(2)".
std::string_view unwrappedDefault(std::string_view stored);

// A column's default in MySQL's terms.
struct MySqlDefault {
  std::string text;      // what follows " Default "; "" for none
  bool literal = true;   // a value the row copy may write for a NULL (CURRENT_TIMESTAMP is none)
  bool leftOut = false;  // the source has a default that MySQL has no equal for
};

// The default for a column whose stored default is `stored` (COLUMN_DEFAULT of the columns
// schema) and whose schema type is `dataType`.
MySqlDefault mySqlDefault(std::int32_t dataType, std::string_view stored, const ColumnRole& role = {});

// What the columns schema tells of a column's default: nullopt when it has none.
struct StoredDefault {
  std::int32_t dataType = 0;
  std::string text;
};

struct ColumnDefinition {
  std::string text;
  // The stored default that was left out, for a report.
  std::optional<std::string> leftOutDefault;
};

// Type, " NULL" or " NOT NULL", " primary key auto_increment" or " auto_increment" for the identity
// column, and " Default " with the default. Records the nullability (and a non-empty literal
// default) in `info`.
ColumnDefinition columnDefinition(const ado::Column& col, const ColumnRole& role,
                                  std::string_view accentSensitiveCollation,
                                  const std::optional<StoredDefault>& storedDefault, ColumnInfo& info);

}  // namespace engine::mssql_to_mysql
