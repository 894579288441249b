#include "platform/odbc/MsSqlDiagnostics.h"

#include <algorithm>
#include <array>

namespace odbc {

namespace {

constexpr std::int32_t serverNotFound = 17;

// FreeTDS's own numbers when it cannot reach or keep the server: connection failed, timed out,
// read and write failures, no socket, unable to connect, unknown host, unexpected end of stream.
constexpr std::array<std::int32_t, 8> unreachableNumbers{20002, 20003, 20004, 20006, 20008, 20009, 20013, 20017};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}
bool isInformation(const MsSqlDiagnostic& record) {
  return startsWith(record.sqlState, "01");
}

ado::ErrorEntry entry(const MsSqlDiagnostic& record, std::int32_t number, std::int32_t nativeError) {
  return {number, nativeError, withoutDriverPrefixes(record.message), record.sqlState};
}

std::int32_t connectNative(std::int32_t native) {
  const bool unreachable =
      std::find(unreachableNumbers.begin(), unreachableNumbers.end(), native) != unreachableNumbers.end();
  return unreachable ? serverNotFound : native;
}

bool isGeneralConnectRecord(const MsSqlDiagnostic& record) {
  return record.nativeError == 0 && record.sqlState == "08001";
}

}  // namespace

std::string withoutDriverPrefixes(std::string_view message) {
  while (startsWith(message, "[")) {
    const std::size_t close = message.find(']');
    if (close == std::string_view::npos) break;
    message.remove_prefix(close + 1);
  }
  return std::string(message);
}

std::int32_t msSqlStatementNumber(std::string_view sqlState) {
  if (startsWith(sqlState, "23")) return ado::errc::IntegrityViolation;
  if (sqlState == "HYT00" || sqlState == "HYT01") return ado::errc::AbortLimitReached;
  if (startsWith(sqlState, "08")) return ado::errc::Unspecified;
  return ado::errc::ErrorsInCommand;
}

ado::ErrorList msSqlStatementErrors(const std::vector<MsSqlDiagnostic>& records) {
  const auto firstError = std::find_if(records.begin(), records.end(), [](const auto& r) { return !isInformation(r); });
  std::int32_t number =
      firstError == records.end() ? ado::errc::ErrorsInCommand : msSqlStatementNumber(firstError->sqlState);
  ado::ErrorList entries;
  for (const MsSqlDiagnostic& record : records) {
    if (!isInformation(record)) number = msSqlStatementNumber(record.sqlState);
    entries.push_back(entry(record, number, record.nativeError));
  }
  return entries;
}

ado::ErrorList msSqlConnectErrors(const std::vector<MsSqlDiagnostic>& records) {
  std::vector<const MsSqlDiagnostic*> rest;
  const MsSqlDiagnostic* general = nullptr;
  for (const MsSqlDiagnostic& record : records) {
    if (general == nullptr && isGeneralConnectRecord(record)) {
      general = &record;
    } else {
      rest.push_back(&record);
    }
  }
  const auto pick = [&](auto&& test) { return std::find_if(rest.begin(), rest.end(), test); };
  auto reason = pick([](const auto* r) { return r->nativeError != 0 && !isInformation(*r); });
  if (reason == rest.end()) reason = pick([](const auto* r) { return r->nativeError != 0; });
  if (reason == rest.end()) reason = rest.begin();

  static const MsSqlDiagnostic unableToConnect{"08001", 0, "Unable to connect to data source"};
  const MsSqlDiagnostic& first = general != nullptr ? *general : unableToConnect;
  const MsSqlDiagnostic& second = reason != rest.end() ? **reason : first;

  const auto connectEntry = [](const MsSqlDiagnostic& record) {
    return entry(record, ado::errc::Unspecified, connectNative(record.nativeError));
  };
  ado::ErrorList entries{connectEntry(first), connectEntry(second)};
  for (auto it = rest.begin(); it != rest.end(); ++it) {
    if (it != reason) entries.push_back(connectEntry(**it));
  }
  return entries;
}

ado::Error msSqlStatementError(const std::vector<MsSqlDiagnostic>& records) {
  ado::ErrorList entries = msSqlStatementErrors(records);
  if (entries.empty())
    entries.push_back({ado::errc::ErrorsInCommand, 0, "The statement failed without a message.", ""});
  const ado::ErrorEntry first = entries.front();
  return ado::Error(first.Number, std::string(msSqlErrorSource), first.Description, std::move(entries));
}

ado::Error msSqlConnectError(const std::vector<MsSqlDiagnostic>& records) {
  ado::ErrorList entries = msSqlConnectErrors(records);
  const std::string description = entries[1].Description;
  return ado::Error(ado::errc::Unspecified, std::string(msSqlErrorSource), description, std::move(entries));
}

}  // namespace odbc
