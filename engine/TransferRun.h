#pragma once
// What both transfer drivers do around their passes: the events that open and end a run, and its
// two connections.
#include <functional>

#include "engine/IDatabase.h"
#include "engine/TransferEvents.h"
#include "platform/ado/Connection.h"

namespace engine {

using TransferPasses = std::function<void(ado::Connection& SourceConnection, ado::Connection& DestinationConnection)>;

// Raises ConversionStarted, opens the connections of `source` and `Dest` to their databases, runs
// the passes on them, closes both and raises ConversionEnded. When a connection does not open (its
// object has reported why), the run ends there with no further event. Both connections close
// however the run ends, also when ui::ProgramEnd unwinds through it.
void runTransfer(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events,
                 const TransferPasses& passes);

}  // namespace engine
