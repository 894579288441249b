/*
 * Builds the diagnostics and errors the recorded server reports, compares names, and looks things
 * up in the shared State. Error builders put the main record first and accompanying ones after it,
 * an order Session::run depends on. Lookups ignore ASCII case and return pointers into the State's
 * own lists, which hold only as long as those lists are unchanged. Scripted failures, generated
 * names and row versions also change the State with each use.
 */
#include "tests/support/RecordedSqlServerState.h"

#include <algorithm>
#include <cstdio>

#include "platform/ado/AsciiCase.h"

namespace testsupport::recorded {

odbc::Diagnostic diagnostic(std::string sqlState, std::int32_t nativeError, std::string_view message) {
  return {std::move(sqlState), nativeError, "[FreeTDS][SQL Server]" + std::string(message)};
}

ServerError serverError(std::int32_t native, std::string_view message, std::string sqlState, bool terminated) {
  ServerError error{{diagnostic(std::move(sqlState), native, message)}};
  // Goes after the main error, because the first record's number decides whether a batch ends.
  if (terminated) error.records.push_back(diagnostic("01000", 3621, "The statement has been terminated."));
  return error;
}

ServerError definitionError(std::int32_t native, std::string_view message) {
  ServerError error = serverError(native, message);
  error.records.push_back(diagnostic("42000", 1750, "Could not create constraint or index. See previous errors."));
  return error;
}

ServerError syntaxError(std::string_view near) {
  return serverError(102, "Incorrect syntax near '" + std::string(near) + "'.");
}

// A connect failure gets the general 08001 entry ahead of the scripted one, but the error's own
// number and description are the scripted ones in either case.
ado::Error scriptedError(const ScriptedFailure& failure) {
  ado::ErrorList entries;
  if (failure.on == ScriptedFailure::On::Connect) {
    entries.push_back({ado::errc::Unspecified, 0, "Unable to connect to data source", "08001"});
  }
  entries.push_back({failure.number, failure.nativeError, failure.description, failure.sqlState});
  return ado::Error(failure.number, std::string(odbc::msSqlErrorSource), failure.description, std::move(entries));
}

bool sameName(std::string_view a, std::string_view b) {
  return ado::equalsIgnoringCase(a, b);
}

bool containsIgnoringCase(std::string_view text, std::string_view part) {
  return std::search(text.begin(), text.end(), part.begin(), part.end(),
                     [](char x, char y) { return ado::lowerAscii(x) == ado::lowerAscii(y); }) != text.end();
}

// Names that differ only in case are ordered by their characters, so "A" comes before "a". Sorting
// therefore gives the same order whatever the order of the input.
bool nameLess(std::string_view a, std::string_view b) {
  const bool lessIgnoringCase = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ado::lowerAscii(x) < ado::lowerAscii(y); });
  if (lessIgnoringCase) return true;
  return sameName(a, b) && a < b;
}

RecordedDatabase* State::findDatabase(std::string_view name) {
  const auto found =
      std::find_if(databases.begin(), databases.end(), [&](const auto& d) { return sameName(d.name, name); });
  return found == databases.end() ? nullptr : &*found;
}

// Null stands for an unknown database as well as an unknown table; a caller that must tell them
// apart has to call findDatabase itself.
RecordedTable* State::findTable(std::string_view database, std::string_view table) {
  RecordedDatabase* db = findDatabase(database);
  if (db == nullptr) return nullptr;
  const auto found =
      std::find_if(db->tables.begin(), db->tables.end(), [&](const auto& t) { return sameName(t.name, table); });
  return found == db->tables.end() ? nullptr : &*found;
}

// The first match in list order wins, and finding it uses it up, so ask once for each operation.
// With times at 2, the first call leaves 1, the second sets -1 but still returns the failure, and
// the third passes over it to any later match.
const ScriptedFailure* State::scriptedFailure(ScriptedFailure::On on, std::string_view text) {
  for (ScriptedFailure& failure : failures) {
    if (failure.on != on || failure.times < 0 || !containsIgnoringCase(text, failure.pattern)) continue;
    // times counts down to 0, then the failure is spent (-1); 0 from the start means always.
    if (failure.times > 0 && --failure.times == 0) failure.times = -1;
    return &failure;
  }
  return nullptr;
}

bool State::isAccepted(std::string_view statement) const {
  return std::any_of(accepted.begin(), accepted.end(),
                     [&](const auto& p) { return containsIgnoringCase(statement, p); });
}

std::string State::generatedName(std::string_view prefix, std::string_view table) {
  // Sixteen hexadecimal digits and the terminating null.
  char suffix[17];
  std::snprintf(suffix, sizeof suffix, "%016llX", 0x1A2B3C4D5E6F0000ULL + ++generatedNames);
  // With generatedNames at 0, prefix "PK" and table "Customers" give
  // PK__Customer__1A2B3C4D5E6F0001. A shorter table name is used whole; the counter keeps names
  // apart when prefix and table repeat.
  return std::string(prefix) + "__" + std::string(table.substr(0, 8)) + "__" + suffix;
}

ado::Bytes State::nextRowVersion() {
  const std::uint64_t value = 0x7D0 + ++lastRowVersion;
  ado::Bytes bytes(8);
  // The highest byte goes first, so comparing the bytes in order also compares the versions: 0x7D1
  // ends in 07 D1 after six zero bytes.
  for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (56 - 8 * i));
  return bytes;
}

bool objectExists(const RecordedDatabase& database, std::string_view name) {
  for (const RecordedTable& table : database.tables) {
    if (sameName(table.name, name)) return true;
    for (const RecordedIndex& index : table.indexes) {
      // Constraints share one set of names with tables throughout the database. Plain indexes do
      // not count, so two tables may each have an index of the same name.
      if (index.constraint && sameName(index.name, name)) return true;
    }
    for (const RecordedForeignKey& key : table.foreignKeys) {
      if (sameName(key.name, name)) return true;
    }
  }
  return false;
}

}  // namespace testsupport::recorded
