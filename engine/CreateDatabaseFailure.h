#pragma once
// What a refused "Create Database" is reported as, by the server's own number for the refusal.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ado/Error.h"

namespace engine {

// A server's native numbers for the refusals that have a message of their own.
struct CreateDatabaseNumbers {
  std::int32_t exists;        // a database of that name is there already
  std::int32_t noPermission;  // the login may not create a database
  std::int32_t invalidName;
};

// The message for the failure's first entry: one of its own for the three numbers, else
// `unexpected` followed by the native number, " - " and the description.
std::string createDatabaseFailure(const ado::Error& failure, const std::string& Name,
                                  const CreateDatabaseNumbers& numbers, std::string_view unexpected);

}  // namespace engine
