#pragma once
// A report of the MS SQL side's transfer steps, raised as ErrorOccured.
#include <cstdint>
#include <ostream>
#include <string>

#include "engine/TransferEvents.h"

namespace engine::mssql_to_mysql {

struct Report {
  std::string Message;
  std::int32_t messageStyle = 16;
  std::string source;
  bool operator==(const Report&) const = default;
};

inline void raise(TransferEvents& events, const Report& report) {
  events.ErrorOccured(report.Message, report.messageStyle, report.source);
}

inline std::ostream& operator<<(std::ostream& out, const Report& report) {
  return out << report.Message << " | " << report.messageStyle << " | " << report.source;
}

}  // namespace engine::mssql_to_mysql
