#pragma once
// The failures that the ADO-shaped layer raises itself, with ADO's numbers and texts.
#include <cstdint>
#include <string>

#include "platform/ado/Error.h"

namespace ado::detail {

[[noreturn]] void throwNoCurrentRecord();
[[noreturn]] void throwObjectClosed();
[[noreturn]] void throwObjectOpen();
[[noreturn]] void throwConnectionClosed();
[[noreturn]] void throwNotSupported();
[[noreturn]] void throwBadArguments();
[[noreturn]] void throwItemNotFound(const std::string& source);

// A failure of the provider's own making that must show in the connection's Errors list: the one
// entry carries the number and the description.
Error providerFailure(std::int32_t number, std::string source, std::string description);

// The multiple-step failure of an assignment, as the Errors list and the thrown error show it.
Error multipleStepFailure(const std::string& source);

}  // namespace ado::detail
