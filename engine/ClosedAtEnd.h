#pragma once
// Closes a connection of a transfer run however the run ends, also when the program ends in the
// middle of it.
#include <exception>

#include "platform/ado/Connection.h"

namespace engine {

class ClosedAtEnd {
 public:
  explicit ClosedAtEnd(ado::Connection& connection) : connection_(connection) {}
  ~ClosedAtEnd() {
    try {
      connection_.Close();
    } catch (const std::exception&) {
      // Closing a broken connection has nothing left to report.
    }
  }
  ClosedAtEnd(const ClosedAtEnd&) = delete;
  ClosedAtEnd& operator=(const ClosedAtEnd&) = delete;

 private:
  ado::Connection& connection_;
};

}  // namespace engine
