#pragma once
// Reading a failure's Errors list for a report: never out of range, never an older list of
// another connection.
#include <cstddef>

#include "platform/ado/Error.h"

namespace engine {

// The entry at `position` of the failure's own provider entries; the last entry there is when the
// list is shorter; when it is empty, an entry made of the failure itself (its number standing for
// the native number as well).
ado::ErrorEntry errorEntry(const ado::Error& failure, std::size_t position = 0);

}  // namespace engine
