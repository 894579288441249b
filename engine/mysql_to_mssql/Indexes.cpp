#include "engine/mysql_to_mssql/Indexes.h"

#include "engine/Identifiers.h"
#include "engine/Trap.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"

namespace engine::mysql_to_mssql {

std::vector<IndexDefinition> groupIndexes(const std::vector<ShowIndexRow>& rows) {
  std::vector<IndexDefinition> indexes;
  for (std::size_t i = 0; i < rows.size();) {
    const ShowIndexRow& first = rows[i];
    IndexDefinition index;
    index.Name = first.Key_name;
    index.PrimaryKey = first.Key_name == "PRIMARY";
    index.Unique = first.Non_unique == 0;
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
  if (index.PrimaryKey) return "alter table " + name(tableName) + " add primary key (" + columns + ")";
  std::string statement = std::string(index.Unique ? "create unique index " : "create index ") + name(index.Name) +
                          " on " + name(tableName) + " (" + columns + ")";
  if (index.Unique && !index.NullableColumns.empty()) {
    std::string filter;
    for (const std::string& column : index.NullableColumns)
      filter += (filter.empty() ? " where " : " and ") + name(column) + " is not null";
    statement += filter;
  }
  return statement;
}

}  // namespace engine::mysql_to_mssql

namespace engine {

void MySqlDatabase::AddPrimaryKeyConstraint(const ado::Table& tabSrc, ado::Connection& conSrc,
                                            ado::Connection& conDest) {
  const std::optional<ado::Error> failure = trapped([&] {
    ado::Recordset list = conSrc.Execute("show index from " + mySqlName(tabSrc.Name()));
    std::vector<mysql_to_mssql::ShowIndexRow> rows;
    for (; !list.IsEOF(); list.MoveNext()) {
      ado::FieldList& fields = list.Fields();
      rows.push_back({fields["key_name"].Value().toText(), fields["column_name"].Value().toText(),
                      fields["Non_Unique"].Value().toInt64(), fields["Seq_in_index"].Value().toInt64(),
                      fields["Null"].Value().toText() == "YES"});
    }
    list.Close();
    for (const mysql_to_mssql::IndexDefinition& index : mysql_to_mssql::groupIndexes(rows))
      conDest.Execute(mysql_to_mssql::indexStatement(index, tabSrc.Name(), ReplaceSpaceWithUnderscore()));
  });
  if (failure)
    events().ErrorOccured("An error occured while creating primary keys and indexes for table '" + tabSrc.Name() + "'",
                          16, "MySQL Server");
}

}  // namespace engine
