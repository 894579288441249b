#pragma once
// The MySQL to MS SQL Server transfer driver.
#include "engine/IDatabase.h"
#include "engine/TransferEvents.h"

namespace engine::mysql_to_mssql {

// Converts the listed tables of `source` (a MySQL object, whose options govern the run) into
// `Dest`, of which only OpenConnection(true) is used. Both connections close when it returns,
// also when ui::ProgramEnd unwinds through it.
void TransferToDest(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events);

}  // namespace engine::mysql_to_mssql
