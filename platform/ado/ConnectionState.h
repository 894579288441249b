#pragma once
// What one ADO connection holds, shared by its copies, its record sets and its catalogues.
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Types.h"

namespace ado::detail {

struct RecordsetState;

struct ConnectionState {
  std::string connectionString;
  CursorLocationEnum cursorLocation = adUseServer;
  std::unique_ptr<provider::Session> session;  // null while closed
  ErrorList errors;
  std::vector<RecordsetState*> openRecordsets;  // not owned; each removes itself when it closes

  ~ConnectionState();

  // The open session; throws 3709 when the connection is closed.
  provider::Session& openSession();
  void close() noexcept;

  // Runs a provider operation: a failure replaces the Errors list with its provider entries.
  template <typename Operation>
  decltype(auto) call(Operation&& operation) {
    try {
      return operation();
    } catch (const Error& failure) {
      errors = failure.ProviderErrors();
      throw;
    }
  }
};

}  // namespace ado::detail
