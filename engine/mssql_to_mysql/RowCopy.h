#pragma once
// The row copy of the MS SQL to MySQL transfer: every row of a source table into the destination
// table of the same (blank-replaced) name.
#include <cstdint>

#include "engine/ColumnInfo.h"
#include "engine/TransferEvents.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

namespace engine::mssql_to_mysql {

// Raises TableContentTransferStarted with the row count and TableRecordConverted per source row.
// Reports its own failures and returns normally; rows are dropped only as the failure rules say
// (a duplicate key in merge mode silently, anything else with a report).
void CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                      const ColumnInfoList& ColumnInfoList, std::int16_t convertMode, bool replaceSpaces,
                      TransferEvents& events);

}  // namespace engine::mssql_to_mysql
