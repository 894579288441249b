/*
 * Builds the ADO-style errors of this layer in one place, so that number, source and text stay
 * paired. The throwing functions raise an Error without passing a provider entry list. The other
 * two return an Error that holds one entry, leaving it to the caller to throw it.
 */
#include "platform/ado/AdoErrors.h"

namespace ado::detail {

namespace {
constexpr const char* recordsetSource = "ADODB.Recordset";
constexpr const char* connectionSource = "ADODB.Connection";
}  // namespace

void throwNoCurrentRecord() {
  throw Error(errc::NoCurrentRecord, recordsetSource,
              "Either BOF or EOF is True, or the current record has been deleted. Requested operation requires a "
              "current record.");
}

void throwObjectClosed() {
  throw Error(errc::ObjectClosed, recordsetSource, "Operation is not allowed when the object is closed.");
}

void throwObjectOpen() {
  throw Error(errc::ObjectOpen, recordsetSource, "Operation is not allowed when the object is open.");
}

void throwConnectionClosed() {
  throw Error(errc::ConnectionClosed, connectionSource,
              "The connection cannot be used to perform this operation. It is either closed or invalid in this "
              "context.");
}

void throwNotSupported() {
  throw Error(errc::NotSupported, recordsetSource,
              "Current Recordset does not support updating. This may be a limitation of the provider, or of the "
              "selected locktype.");
}

void throwBadArguments() {
  throw Error(errc::BadArguments, recordsetSource,
              "Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another.");
}

// The source is a parameter here, as a lookup by name or ordinal can fail in different
// collections.
void throwItemNotFound(const std::string& source) {
  throw Error(errc::ItemNotFound, source,
              "Item cannot be found in the collection corresponding to the requested name or ordinal.");
}

Error providerFailure(std::int32_t number, std::string source, std::string description) {
  // The description is copied into the entry before the next line moves it into the error; the
  // other order would leave the entry's text unspecified. The native number is 0, so code that
  // branches on native numbers finds no server code here.
  ErrorList entries{ErrorEntry{number, 0, description, {}}};
  return Error(number, std::move(source), std::move(description), std::move(entries));
}

Error multipleStepFailure(const std::string& source) {
  return providerFailure(errc::ErrorsOccurred, source,
                         "Multiple-step operation generated errors. Check each status value.");
}

}  // namespace ado::detail
