/*
 * Builds ADO error entries from driver diagnostics along two paths, one for statements and one for
 * connects. The statement path keeps the record order and derives each number from the SQLSTATE;
 * the connect path reorders the records so that the general one comes first and the best-ranked
 * reason second. Both make their entries through entry(), and the two functions that return an
 * ado::Error wrap the finished list, taking the description from index 0 or index 1.
 */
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
bool isInformation(const Diagnostic& record) {
  return startsWith(record.sqlState, "01");
}

ado::ErrorEntry entry(const Diagnostic& record, std::int32_t number, std::int32_t nativeError) {
  return {number, nativeError, stripDriverPrefixes(record.message), record.sqlState};
}

std::int32_t connectNative(std::int32_t native) {
  const bool unreachable =
      std::find(unreachableNumbers.begin(), unreachableNumbers.end(), native) != unreachableNumbers.end();
  return unreachable ? serverNotFound : native;
}

// Which record tells best why a connect failed. FreeTDS lists the records by severity, so a
// missing database (4060) comes after the refused login (18456) that the server sends with it.
int connectRank(const Diagnostic& record) {
  // The lowest rank wins. Records without a native number come last, even behind information
  // records; with 18456 and 4060 both present, 4060 ranks 0 against 2 and is chosen.
  switch (record.nativeError) {
    case 4060:
      return 0;
    case 18452:
      return 1;
    case 18456:
      return 2;
    case 0:
      return 5;
    default:
      return isInformation(record) ? 4 : 3;
  }
}

bool isGeneralConnectRecord(const Diagnostic& record) {
  return record.nativeError == 0 && record.sqlState == "08001";
}

}  // namespace

std::int32_t msSqlStatementNumber(std::string_view sqlState) {
  if (startsWith(sqlState, "23")) return ado::errc::IntegrityViolation;
  if (sqlState == "HYT00" || sqlState == "HYT01") return ado::errc::AbortLimitReached;
  if (startsWith(sqlState, "08")) return ado::errc::Unspecified;
  return ado::errc::ErrorsInCommand;
}

ado::ErrorList msSqlStatementErrors(const Diagnostics& records) {
  const auto firstError = std::find_if(records.begin(), records.end(), [](const auto& r) { return !isInformation(r); });
  // Information records that precede the first error borrow its number: 01000 followed by 23000
  // gives both entries IntegrityViolation. Later ones take the number of the last error passed.
  std::int32_t number =
      firstError == records.end() ? ado::errc::ErrorsInCommand : msSqlStatementNumber(firstError->sqlState);
  ado::ErrorList entries;
  for (const Diagnostic& record : records) {
    if (!isInformation(record)) number = msSqlStatementNumber(record.sqlState);
    entries.push_back(entry(record, number, record.nativeError));
  }
  return entries;
}

ado::ErrorList msSqlConnectErrors(const Diagnostics& records) {
  std::vector<const Diagnostic*> rest;
  const Diagnostic* general = nullptr;
  for (const Diagnostic& record : records) {
    // Just the first general record is set apart; a second one stays among the rest at the worst
    // rank, so no record is lost.
    if (general == nullptr && isGeneralConnectRecord(record)) {
      general = &record;
    } else {
      rest.push_back(&record);
    }
  }
  const auto reason = std::min_element(rest.begin(), rest.end(),
                                       [](const auto* a, const auto* b) { return connectRank(*a) < connectRank(*b); });

  static const Diagnostic unableToConnect{"08001", 0, "Unable to connect to data source"};
  const Diagnostic& first = general != nullptr ? *general : unableToConnect;
  // With no other record the first entry is repeated, and with no records at all both come from
  // unableToConnect, so index 1 exists in all cases and msSqlConnectError can read it unchecked.
  const Diagnostic& second = reason != rest.end() ? **reason : first;

  const auto connectEntry = [](const Diagnostic& record) {
    return entry(record, ado::errc::Unspecified, connectNative(record.nativeError));
  };
  ado::ErrorList entries{connectEntry(first), connectEntry(second)};
  for (auto it = rest.begin(); it != rest.end(); ++it) {
    if (it != reason) entries.push_back(connectEntry(**it));
  }
  return entries;
}

ado::Error msSqlStatementError(const Diagnostics& records) {
  ado::ErrorList entries = msSqlStatementErrors(records);
  if (entries.empty())
    entries.push_back({ado::errc::ErrorsInCommand, 0, "The statement failed without a message.", ""});
  // Copied before entries is moved into the error, as a reference into the list could dangle.
  const ado::ErrorEntry first = entries.front();
  return ado::Error(first.Number, std::string(msSqlErrorSource), first.Description, std::move(entries));
}

ado::Error msSqlConnectError(const Diagnostics& records) {
  ado::ErrorList entries = msSqlConnectErrors(records);
  const std::string description = entries[1].Description;
  return ado::Error(ado::errc::Unspecified, std::string(msSqlErrorSource), description, std::move(entries));
}

}  // namespace odbc
