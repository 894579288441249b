#include "platform/odbc/MySqlErrors.h"

namespace odbc {

namespace {

constexpr const char* source = "MariaDB Connector/ODBC";
constexpr std::int32_t cannotConnect = 2003;  // CR_CONN_HOST_ERROR
constexpr std::int32_t socketFailure = 2002;  // CR_CONNECTION_ERROR
// The command timeout's two ends: the server did not answer within the connection's read or
// write timeout, or a lock was not had within the session's lock wait timeout.
constexpr std::int32_t lostDuringQuery = 2013;  // CR_SERVER_LOST
constexpr std::int32_t lockWaitTimeout = 1205;  // ER_LOCK_WAIT_TIMEOUT

std::int32_t statementNumber(const Diagnostic& record) {
  const std::string& sqlState = record.sqlState;
  if (record.nativeError == lostDuringQuery || record.nativeError == lockWaitTimeout)
    return ado::errc::AbortLimitReached;
  if (sqlState == "HYT00" || sqlState == "HYT01") return ado::errc::AbortLimitReached;
  if (sqlState.rfind("08", 0) == 0) return ado::errc::Unspecified;
  return ado::errc::ErrorsInCommand;
}

ado::Error failure(ado::ErrorList entries) {
  const ado::ErrorEntry& first = entries.front();
  return ado::Error(first.Number, source, first.Description, std::move(entries));
}

}  // namespace

ado::Error mySqlStatementError(const Diagnostics& records) {
  const std::int32_t number = statementNumber(records.front());
  ado::ErrorList entries;
  for (const Diagnostic& r : records) entries.push_back({number, r.nativeError, r.message, r.sqlState});
  return failure(std::move(entries));
}

ado::Error mySqlConnectError(const Diagnostics& records) {
  ado::ErrorList entries;
  for (const Diagnostic& r : records) {
    const std::int32_t native = r.nativeError == socketFailure ? cannotConnect : r.nativeError;
    entries.push_back({ado::errc::Unspecified, native, r.message, r.sqlState});
  }
  return failure(std::move(entries));
}

}  // namespace odbc
