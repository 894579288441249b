#pragma once
// The columns schema rowset of MS SQL Server as SQLOLEDB gave it: one row per column, with
// COLUMN_HASDEFAULT, COLUMN_DEFAULT as the server stores it ("((0))", "('abc')") and DATA_TYPE in
// the catalogue's ADO numbers.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Provider.h"
#include "platform/ado/Variant.h"
#include "platform/odbc/MsSqlTypes.h"

namespace odbc {

struct MsSqlColumnsRowsetEntry {
  std::string catalog;  // the database
  std::string schema;
  std::string table;
  std::int32_t ordinal = 0;  // from 1
  MsSqlSystemColumn column;
  std::optional<std::string> defaultText;
};

// TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_HASDEFAULT,
// COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE.
const std::vector<ado::provider::FieldInfo>& msSqlColumnsRowsetFields();
std::vector<ado::Variant> msSqlColumnsRowsetRow(const MsSqlColumnsRowsetEntry& entry);

// Restrictions (catalog, schema, table, column), each Empty or Null for none; names compare
// without regard to case, as the server's collation does.
bool msSqlColumnsRowsetMatches(const std::vector<ado::Variant>& restrictions, const MsSqlColumnsRowsetEntry& entry);

}  // namespace odbc
