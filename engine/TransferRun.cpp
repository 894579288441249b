/*
 * Frames the passes of a transfer with its events and connections. The source opens before the
 * destination, and the passes run only when both are open. Guards close the connections on early
 * returns and exceptions.
 */
#include "engine/TransferRun.h"

#include <cstdint>
#include <exception>
#include <optional>

namespace engine {

namespace {

// Closes a connection of the run however the run ends.
class ClosedAtEnd {
 public:
  explicit ClosedAtEnd(ado::Connection& connection) : connection_(connection) {}
  ~ClosedAtEnd() {
    // A destructor is noexcept by default, so an exception leaving it would terminate the program.
    try {
      connection_.Close();
    } catch (const std::exception&) {
      // Closing a broken connection has nothing left to report.
    }
  }
  ClosedAtEnd(const ClosedAtEnd&) = delete;
  ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;
  ClosedAtEnd(ClosedAtEnd&&) = delete;
  ClosedAtEnd& operator=(ClosedAtEnd&&) = delete;

 private:
  ado::Connection& connection_;
};

}  // namespace

void runTransfer(IDatabase& source, IDatabase& Dest, const NameList& colSrcTables, TransferEvents& events,
                 const TransferPasses& passes) {
  events.ConversionStarted(static_cast<std::int32_t>(colSrcTables.size()), source.ConvertRelationships());
  std::optional<ado::Connection> SourceConnection = source.OpenConnection(true);
  if (!SourceConnection) return;
  const ClosedAtEnd sourceClosed(*SourceConnection);
  std::optional<ado::Connection> DestinationConnection = Dest.OpenConnection(true);
  if (!DestinationConnection) return;
  const ClosedAtEnd destinationClosed(*DestinationConnection);
  passes(*SourceConnection, *DestinationConnection);
  // The guards call Close again on leaving. Closing here first lets a failure reach the caller,
  // and ConversionEnded is raised only after both calls succeed.
  SourceConnection->Close();
  DestinationConnection->Close();
  events.ConversionEnded();
}

}  // namespace engine
