/*
 * Picks one error entry for a report, whatever the list's length.
 */
#include "engine/ErrorEntries.h"

#include <algorithm>

namespace engine {

ado::ErrorEntry errorEntry(const ado::Error& failure, std::size_t position) {
  const ado::ErrorList& entries = failure.ProviderErrors();
  if (entries.empty()) return {failure.Number(), failure.Number(), failure.Description(), {}};
  // With two entries, position 5 gives min(5, 1) = 1; the empty list has returned already, so
  // size() - 1 cannot wrap.
  return entries[std::min(position, entries.size() - 1)];
}

}  // namespace engine
