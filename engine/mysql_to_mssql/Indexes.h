#pragma once
// A MySQL table's primary key and indexes, as "show index from" lists them, in T-SQL.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::mysql_to_mssql {

// One row of "show index from": one column of one index.
struct ShowIndexRow {
  std::string Key_name;  // "PRIMARY" for the primary key
  std::string Column_name;
  std::int64_t Non_unique = 0;
  std::int64_t Seq_in_index = 1;
  bool Nullable = false;  // its "Null" is "YES"
};

struct IndexDefinition {
  std::string Name;
  bool PrimaryKey = false;
  bool Unique = false;
  std::vector<std::string> Columns;          // in index order
  std::vector<std::string> NullableColumns;  // those of Columns that allow NULL
  bool operator==(const IndexDefinition&) const = default;
};

// The rows grouped as the server lists them: consecutive "PRIMARY" rows make the primary key,
// any other index runs from its row with Seq_in_index 1 to the next such row.
std::vector<IndexDefinition> groupIndexes(const std::vector<ShowIndexRow>& rows);

// The statement that creates the index on the table, names blank-replaced when asked. A unique
// index over columns that allow NULL leaves out the rows holding a NULL, as MySQL does, so that
// several NULLs are accepted.
std::string indexStatement(const IndexDefinition& index, std::string_view tableName, bool replaceBlanks);

}  // namespace engine::mysql_to_mssql
