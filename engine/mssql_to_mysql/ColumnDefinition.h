#pragma once
// The column-definition step of the MS SQL to MySQL transfer: one column's MySQL definition, with
// its default read from the source's columns schema.
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ColumnInfo.h"
#include "engine/Host.h"
#include "engine/mssql_to_mysql/ColumnType.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

namespace engine::mssql_to_mysql {

// The definition that follows the column's back-quoted name in the CREATE TABLE statement; fills
// entry colIdx of ColumnInfoList. Lets pending window messages run once. Failures are thrown.
ColumnDefinition GetColumnType(ado::Connection& SourceConnection, Host& host, const ado::Column& col,
                               const std::string& tabName, const ColumnRole& role,
                               std::string_view accentSensitiveCollation, ColumnInfoList& ColumnInfoList,
                               std::size_t colIdx);

}  // namespace engine::mssql_to_mysql
