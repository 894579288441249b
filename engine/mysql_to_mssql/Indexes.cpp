/*
 * Collects index rows into one definition per index, then writes each definition as a T-SQL
 * statement. Grouping depends on the order of the rows and does not sort them.
 */
#include "engine/mysql_to_mssql/Indexes.h"

#include "engine/Identifiers.h"

namespace engine::mysql_to_mssql {

std::vector<IndexDefinition> groupIndexes(const std::vector<ShowIndexRow>& rows) {
  std::vector<IndexDefinition> indexes;
  for (std::size_t i = 0; i < rows.size();) {
    const ShowIndexRow& first = rows[i];
    IndexDefinition index;
    index.Name = first.Key_name;
    index.PrimaryKey = first.Key_name == "PRIMARY";
    index.Unique = first.Non_unique == 0;
    // The first row is taken unconditionally, so the outer loop advances even if its sequence
    // number is not 1. Rows PRIMARY 1, PRIMARY 2, k 1, k 2, u 1 give three indexes of 2, 2 and 1
    // columns.
    do {
      index.Columns.push_back(rows[i].Column_name);
      if (rows[i].Nullable) index.NullableColumns.push_back(rows[i].Column_name);
      ++i;
    } while (i < rows.size() && (index.PrimaryKey ? rows[i].Key_name == "PRIMARY" : rows[i].Seq_in_index != 1));
    indexes.push_back(std::move(index));
  }
  return indexes;
}

std::string indexStatement(const IndexDefinition& index, std::string_view tableName, bool replaceBlanks) {
  const auto name = [replaceBlanks](std::string_view n) { return msSqlName(blanksReplaced(n, replaceBlanks)); };
  std::string columns;
  for (const std::string& column : index.Columns) columns += (columns.empty() ? "" : ",") + name(column);
  // The index's own name is not used for a primary key.
  if (index.PrimaryKey) return "alter table " + name(tableName) + " add primary key (" + columns + ")";
  std::string statement = std::string(index.Unique ? "create unique index " : "create index ") + name(index.Name) +
                          " on " + name(tableName) + " (" + columns + ")";
  // Conditions are joined with "and", so one NULL among the columns is enough to leave a row out.
  // A non-unique index gets no filter and covers all rows.
  if (index.Unique && !index.NullableColumns.empty()) {
    std::string filter;
    for (const std::string& column : index.NullableColumns)
      filter += (filter.empty() ? " where " : " and ") + name(column) + " is not null";
    statement += filter;
  }
  return statement;
}

}  // namespace engine::mysql_to_mssql
