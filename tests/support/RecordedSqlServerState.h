#pragma once
// Inside the recorded SQL Server: what it holds, and how it reports a failure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/odbc/MsSqlDiagnostics.h"
#include "tests/support/RecordedSqlServer.h"

namespace testsupport::recorded {

// A failure as the server and the driver report it: their diagnostic records, in order.
struct ServerError {
  odbc::Diagnostics records;
};

// A record with the driver's prefix, as FreeTDS hands it over.
odbc::Diagnostic diagnostic(std::string sqlState, std::int32_t nativeError, std::string_view message);
// The server's error `native` with its message; `terminated` adds "The statement has been
// terminated.", which follows errors that end a data change.
ServerError serverError(std::int32_t native, std::string_view message, std::string sqlState = "42000",
                        bool terminated = false);
// An error of a constraint or index definition, followed by 1750 "Could not create constraint or
// index. See previous errors.".
ServerError definitionError(std::int32_t native, std::string_view message);
// "Incorrect syntax near 'x'." (102).
ServerError syntaxError(std::string_view near);

// What a scripted failure throws: its one entry; for a connect, after the driver's general entry.
ado::Error scriptedError(const ScriptedFailure& failure);

bool sameName(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view text, std::string_view part);
// Orders names as the server's case-insensitive collation does (ties broken exactly).
bool nameLess(std::string_view a, std::string_view b);

struct State {
  std::string host = "localhost";
  int port = 1433;
  std::vector<RecordedLogin> logins;
  bool trustsWindowsLogins = true;
  std::vector<RecordedDatabase> databases;
  std::vector<ScriptedFailure> failures;
  std::vector<std::string> accepted;
  std::vector<RecordedStatement> log;
  int openConnections = 0;
  int connectionsOpened = 0;
  std::uint64_t lastRowVersion = 0;
  std::uint64_t generatedNames = 0;

  RecordedDatabase* findDatabase(std::string_view name);
  RecordedTable* findTable(std::string_view database, std::string_view table);
  // The scripted failure for `text`, counted as used; nullptr when none applies.
  const ScriptedFailure* scriptedFailure(ScriptedFailure::On on, std::string_view text);
  bool isAccepted(std::string_view statement) const;
  // A name the server makes up for an unnamed constraint: "PK__Orders__1A2B3C4D5E6F7081".
  std::string generatedName(std::string_view prefix, std::string_view table);
  ado::Bytes nextRowVersion();
};

// Does any table, view or constraint of the database have that name?
bool objectExists(const RecordedDatabase& database, std::string_view name);

}  // namespace testsupport::recorded
