/*
 * Joins a lookup in the source's columns schema with the building of a column's MySQL definition.
 * The stored default is read first, then handed to columnDefinition, which writes the text and
 * fills the column's entry in the caller's list.
 */
#include "engine/mssql_to_mysql/ColumnDefinition.h"

#include "engine/mssql_to_mysql/ColumnType.h"
#include "platform/ado/Error.h"

namespace engine::mssql_to_mysql {

namespace {

std::optional<StoredDefault> storedDefault(ado::Connection& connection, const std::string& table,
                                           const std::string& column) {
  // The first two restrictions, catalog and schema, stay empty, so the row is found by table and
  // column name alone.
  ado::Recordset schema = connection.OpenSchema(
      ado::adSchemaColumns,
      {ado::Variant(), ado::Variant(), ado::Variant::fromText(table), ado::Variant::fromText(column)});
  if (schema.IsEOF())
    throw ado::Error(3021, "ADODB.Recordset",
                     "Either BOF or EOF is True, or the current record has been deleted. Requested operation "
                     "requires a current record.");
  const ado::Variant& hasDefault = schema.Fields()["column_hasdefault"].Value();
  if (hasDefault.isNull() || !hasDefault.toBool()) return std::nullopt;
  const ado::Variant& text = schema.Fields()["column_default"].Value();
  // The type comes from the schema row and later decides how the default's text is read. A null
  // text becomes empty, which still differs from nullopt, no default.
  return StoredDefault{static_cast<std::int32_t>(schema.Fields()["data_type"].Value().toInt64()),
                       text.isNull() ? std::string() : text.toText()};
}

}  // namespace

ColumnDefinition GetColumnType(ado::Connection& SourceConnection, Host& host, const ado::Column& col,
                               const std::string& tabName, const ColumnRole& role,
                               std::string_view accentSensitiveCollation, ColumnInfoList& ColumnInfoList,
                               std::size_t colIdx) {
  const auto stored = storedDefault(SourceConnection, tabName, col.Name);
  host.DoEvents();
  // The caller must have sized the list beforehand; it is not grown here.
  if (colIdx >= ColumnInfoList.size()) throw ado::Error(9, "Tablora", "Subscript out of range");
  return columnDefinition(col, role, accentSensitiveCollation, stored, ColumnInfoList[colIdx]);
}

}  // namespace engine::mssql_to_mysql
