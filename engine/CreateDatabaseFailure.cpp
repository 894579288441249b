/*
 * Turns a refused database creation into one message by comparing the first error entry's native
 * number with the server's known ones.
 */
#include "engine/CreateDatabaseFailure.h"

#include "engine/ErrorEntries.h"

namespace engine {

std::string createDatabaseFailure(const ado::Error& failure, const std::string& Name,
                                  const CreateDatabaseNumbers& numbers, std::string_view unexpected) {
  // Works for an empty provider list too: errorEntry then puts the failure's own number into
  // NativeError.
  const ado::ErrorEntry first = errorEntry(failure);
  if (first.NativeError == numbers.exists) return "Database " + Name + " already exists.";
  if (first.NativeError == numbers.noPermission)
    return "This user does not have the permission to create a new database.";
  if (first.NativeError == numbers.invalidName) return "Invalid database name!";
  return std::string(unexpected) + std::to_string(first.NativeError) + " - " + first.Description;
}

}  // namespace engine
