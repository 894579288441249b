#pragma once
// The MS SQL to MySQL transfer driver.
#include "engine/Host.h"
#include "engine/IDatabase.h"
#include "engine/TransferEvents.h"

namespace engine::mssql_to_mysql {

// Converts the listed tables of `source` (an MS SQL Server object, whose options govern the run)
// into `Dest`, of which only OpenConnection(true) is used. Both connections close when it returns,
// also when ui::ProgramEnd unwinds through it.
void TransferToDest(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events,
                    Host& host);

}  // namespace engine::mssql_to_mysql
