#include "engine/ErrorEntries.h"

#include <algorithm>

namespace engine {

ado::ErrorEntry errorEntry(const ado::Error& failure, std::size_t position) {
  const ado::ErrorList& entries = failure.ProviderErrors();
  if (entries.empty()) return {failure.Number(), failure.Number(), failure.Description(), {}};
  return entries[std::min(position, entries.size() - 1)];
}

ado::Error asAdoError(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const ado::Error*>(&failure)) return *error;
  return ado::Error(ado::errc::Unspecified, "Tablora", failure.what());
}

}  // namespace engine
