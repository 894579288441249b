#pragma once
// The row copy of the MySQL to MS SQL transfer: every row of a source table into the destination
// table of the same (blank-replaced) name, one insert statement per row, several to a batch.
#include <cstdint>

#include "engine/ColumnInfo.h"
#include "engine/TransferEvents.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"

namespace engine::mysql_to_mssql {

// Raises TableContentTransferStarted with the row count and TableRecordConverted per source row.
// Reports its own failure and returns normally; in merge mode a row refused as a duplicate key is
// passed over, any other failure ends the copy.
void CopyTableContent(const ado::Table& tabSrc, ado::Connection& conSrc, ado::Connection& conDest,
                      bool blnHasIdentityColumn, const ColumnInfoList& ColumnInfoList, std::int16_t convertMode,
                      bool replaceSpaces, TransferEvents& events);

}  // namespace engine::mysql_to_mssql
