#pragma once
// The column-definition step of the MySQL to MS SQL transfer: what the source tells of a table's
// columns, read from "show full columns" with the defaults as the server's version writes them.
#include <string>
#include <vector>

#include "engine/mysql_to_mssql/ColumnType.h"
#include "platform/ado/Connection.h"

namespace engine::mysql_to_mssql {

// The "show full columns" rows of the table, their defaults read as columnDefault does.
std::vector<ShowColumnsRow> showColumns(ado::Connection& conSrc, const std::string& tabName);

// The row of a column: its exact name, else the one that differs in letter case only (MySQL's
// column names ignore case). Throws ado::Error 3021 when there is none.
const ShowColumnsRow& rowOf(const std::vector<ShowColumnsRow>& rows, const std::string& column);

}  // namespace engine::mysql_to_mssql
