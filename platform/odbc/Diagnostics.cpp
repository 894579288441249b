/*
 * Collects the diagnostic records of an ODBC handle, turns their text into UTF-8 and takes the
 * bracketed prefixes off each message.
 */
#include "platform/odbc/Diagnostics.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>
#include <vector>

#include "platform/odbc/Utf16.h"

namespace odbc {

std::string stripDriverPrefixes(std::string_view message) {
  while (!message.empty() && message.front() == '[') {
    const std::size_t close = message.find(']');
    // A bracket that is never closed stays as part of the message. Without this test npos + 1
    // would wrap to 0, nothing would be removed and the loop would not end.
    if (close == std::string_view::npos) break;
    message.remove_prefix(close + 1);
  }
  return std::string(message);
}

Diagnostics readDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle) {
  Diagnostics records;
  std::vector<SQLWCHAR> text(1024);
  for (SQLSMALLINT number = 1;; ++number) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetDiagRecW(handleType, handle, number, state, &native, text.data(),
                                  static_cast<SQLSMALLINT>(text.size()), &length);
    // The length leaves out the closing NUL, so 1024 units hold at most 1023 of text. A longer
    // message is read again under the same record number, and the larger buffer then serves the
    // later records.
    if (rc == SQL_SUCCESS_WITH_INFO && length >= static_cast<SQLSMALLINT>(text.size())) {
      text.resize(static_cast<std::size_t>(length) + 1);
      rc = SQLGetDiagRecW(handleType, handle, number, state, &native, text.data(),
                          static_cast<SQLSMALLINT>(text.size()), &length);
    }
    if (!SQL_SUCCEEDED(rc)) break;
    // MariaDB Connector/ODBC gives the length of the message's UTF-8 bytes; the text ends at its NUL.
    const auto end = text.begin() + static_cast<std::ptrdiff_t>(
                                        std::min<std::size_t>(static_cast<std::size_t>(length), text.size() - 1));
    const auto shown = static_cast<std::size_t>(std::find(text.begin(), end, SQLWCHAR{0}) - text.begin());
    records.push_back(Diagnostic{toUtf8(state, 5), native, stripDriverPrefixes(toUtf8(text.data(), shown))});
  }
  // Keeps the promise that the list is never empty; HY000 is ODBC's general error state.
  if (records.empty()) records.push_back(Diagnostic{"HY000", 0, "The ODBC call failed without a diagnostic record."});
  return records;
}

}  // namespace odbc
