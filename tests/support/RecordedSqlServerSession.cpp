/*
 * Plays the server side of an ADO provider out of a State shared by sessions and catalogues.
 * connect checks address, login and database, then makes a Session. Statement text goes from
 * execute through results, which logs it, to run, which tries scripted failures, accepted texts
 * and catalogue queries before parsing and executing; the result sets come back as a stream.
 * Schema rowsets and Catalog read the recorded tables directly, without a log entry. ServerError
 * is the internal form of a failure and is turned into the provider's error before it leaves run.
 */
#include "tests/support/RecordedSqlServerSession.h"

#include <algorithm>
#include <charconv>

#include "platform/ado/ConnectionString.h"
#include "platform/odbc/MsSqlColumnsRowset.h"
#include "platform/odbc/MsSqlConnectionString.h"
#include "tests/support/RecordedSqlServerCatalogQueries.h"

namespace testsupport::recorded {

namespace {

// Hands out result sets that are already complete in memory. fields_ runs parallel to sets_, one
// entry for each set, and current_ indexes both; next_ is the row to be fetched next within the
// current set.
class Results final : public ado::provider::ResultStream {
 public:
  explicit Results(std::vector<ResultSet> sets) : sets_(std::move(sets)) {
    for (const ResultSet& set : sets_) {
      std::vector<ado::provider::FieldInfo> fields;
      for (const auto& column : set.columns) fields.push_back(odbc::msSqlFieldInfo(column));
      fields_.push_back(std::move(fields));
    }
  }
  // For a rowset whose ADO fields are already known. The set's own columns stay empty, which does
  // no harm because fields() answers from fields_ alone.
  Results(std::vector<ado::provider::FieldInfo> fields, std::vector<std::vector<ado::Variant>> rows)
      : sets_{{{}, std::move(rows)}}, fields_{std::move(fields)} {}

  const std::vector<ado::provider::FieldInfo>& fields() const override {
    // A reference is returned, so the empty answer given past the last set has to outlive the
    // call.
    static const std::vector<ado::provider::FieldInfo> none;
    return current_ < sets_.size() ? fields_[current_] : none;
  }
  bool fetch(std::vector<ado::Variant>& row) override {
    // At the end of the rows, or past the last set, the caller's row is left untouched.
    if (current_ >= sets_.size() || next_ >= sets_[current_].rows.size()) return false;
    row = sets_[current_].rows[next_++];
    return true;
  }
  bool nextResult() override {
    // current_ stops at sets_.size(), so further calls keep returning false. With two sets the
    // first call moves to index 1 and returns true, the second moves to 2 and returns false.
    if (current_ < sets_.size()) ++current_;
    next_ = 0;
    return current_ < sets_.size();
  }

 private:
  std::vector<ResultSet> sets_;
  std::vector<std::vector<ado::provider::FieldInfo>> fields_;
  std::size_t current_ = 0;
  std::size_t next_ = 0;
};

// Looks up synonyms of one property in the order given, and the first one found decides. When none
// is found the result is an empty string, so callers treat a missing key and an empty value alike.
std::string firstOf(const ado::ConnectionProperties& properties, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (auto value = properties.find(key)) return *value;
  }
  return {};
}

// Adds the general connect record after the specific ones, so the records passed in keep their
// place at the front. It does not return, and the checks in connect rely on that.
[[noreturn]] void refuse(odbc::Diagnostics records) {
  records.push_back(diagnostic("08001", 0, "Unable to connect to data source"));
  throw odbc::msSqlConnectError(records);
}

}  // namespace

// The order of the checks decides which error a caller sees: property errors first, then a
// scripted failure, the address, the login and last the database. The Session is made only after
// all of them pass, so a refused connection does not touch the connection counters.
std::unique_ptr<Session> connect(const std::shared_ptr<State>& state, const ado::ConnectionProperties& properties) {
  odbc::msSqlOdbcConnectionString(properties, {});  // refuses what the real backend refuses
  const std::string database = firstOf(properties, {"Database", "Initial Catalog"});
  if (const ScriptedFailure* failure = state->scriptedFailure(ScriptedFailure::On::Connect, database)) {
    throw scriptedError(*failure);
  }
  const std::string host = firstOf(properties, {"Data Source", "Server", "Address"});
  const std::string portText = firstOf(properties, {"port"});
  int port = 1433;
  if (!portText.empty()) {
    const auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The whole text must be a number that fits an int. For "1433x" from_chars stops at the x, and
    // for too many digits it reports an error; both give -1, which then fails the comparison with
    // the recorded port as an unreachable server would.
    if (error != std::errc() || end != portText.data() + portText.size()) port = -1;
  }
  if (!sameName(host, state->host) || port != state->port) {
    refuse({diagnostic("08S01", 20009, "Unable to connect: Adaptive Server is unavailable or does not exist")});
  }

  ConnectionContext connection;
  const std::string security = firstOf(properties, {"Integrated Security", "Trusted_Connection"});
  // Integrated security bypasses the recorded logins: any user name and password in the properties
  // are ignored, and a fixed login with master as its default database is used.
  if (sameName(security, "SSPI") || sameName(security, "true") || sameName(security, "yes")) {
    if (!state->trustsWindowsLogins) {
      refuse({diagnostic("42000", 18452,
                         "Login failed. The login is from an untrusted domain and cannot be "
                         "used with Windows authentication.")});
    }
    connection.login = {"TABLORA\\tester", "", "master", true};
  } else {
    const std::string user = firstOf(properties, {"User ID", "UID"});
    const auto login = std::find_if(state->logins.begin(), state->logins.end(),
                                    [&](const RecordedLogin& l) { return sameName(l.user, user); });
    // User names compare ignoring case, passwords exactly. An unknown user and a wrong password
    // get the same error, 18456.
    if (login == state->logins.end() || login->password != firstOf(properties, {"Password", "PWD"})) {
      refuse({diagnostic("42000", 18456, "Login failed for user '" + user + "'.")});
    }
    connection.login = *login;
  }
  if (database.empty()) {
    connection.database = connection.login.defaultDatabase;
  } else if (const RecordedDatabase* db = state->findDatabase(database)) {
    // Takes the recorded spelling of the name rather than the one in the connection string, so
    // that later uses of connection.database show the database's own name.
    connection.database = db->name;
  } else {
    // FreeTDS lists the refused login, the more severe of the two, first.
    refuse({diagnostic("42000", 18456, "Login failed for user '" + connection.login.user + "'."),
            diagnostic("42000", 4060,
                       "Cannot open database \"" + database + "\" requested by the login. The login failed.")});
  }
  return std::make_unique<Session>(state, std::move(connection));
}

Session::Session(std::shared_ptr<State> state, ConnectionContext connection)
    : state_(std::move(state)), connection_(std::move(connection)) {
  // openConnections is lowered again by the destructor, while connectionsOpened is not and so
  // keeps counting connections that have since closed.
  ++state_->openConnections;
  ++state_->connectionsOpened;
}

Session::~Session() {
  // A connection that ends within a transaction leaves nothing of it behind.
  rollBack(*state_, connection_);
  --state_->openConnections;
}

std::unique_ptr<ado::provider::ResultStream> Session::execute(const std::string& text, ado::CommandTypeEnum kind) {
  return std::make_unique<Results>(results(text, kind));
}

std::vector<ResultSet> Session::results(const std::string& text, ado::CommandTypeEnum kind) {
  // Logged before it runs, so a failing statement is in the log too, together with the database
  // that was current when it began.
  state_->log.push_back({connection_.database, text, kind, false});
  // The entry is remembered by index rather than by reference, because growth of the log could
  // move its elements.
  const std::size_t entry = state_->log.size() - 1;
  try {
    return run(text, kind);
  } catch (const ado::Error&) {
    state_->log[entry].failed = true;
    throw;
  }
}

std::vector<ResultSet> Session::run(const std::string& text, ado::CommandTypeEnum kind) {
  // A scripted failure goes before the accepted texts, so a text that matches both fails until
  // that failure is spent. Neither path parses the text or changes any table.
  if (const ScriptedFailure* failure = state_->scriptedFailure(ScriptedFailure::On::Statement, text)) {
    throw scriptedError(*failure);
  }
  if (state_->isAccepted(text)) return {};
  std::vector<Statement> statements;
  try {
    if (kind == ado::adCmdText) {
      // An empty answer means the text is no known catalogue query, and it then goes to the
      // parser. The call stands inside the try so that a ServerError from it is converted like a
      // syntax error.
      if (auto sets = catalogQuery(*state_, connection_, text)) return std::move(*sets);
    }
    if (kind == ado::adCmdStoredProc) {
      // The text of a stored procedure command is taken whole as the procedure, without parsing
      // and with no arguments.
      statements.push_back(ExecuteProcedure{text, {}});
    } else {
      // The whole batch is parsed before its first statement runs, so a syntax error anywhere in
      // it leaves the data unchanged.
      statements = parseBatch(text);
    }
  } catch (const ServerError& error) {
    throw odbc::msSqlStatementError(error.records);
  }
  // Like the server, a batch goes on after a statement's error and reports them all at its end.
  Executor executor(*state_, connection_);
  std::vector<ResultSet> results;
  ServerError errors;
  for (const Statement& statement : statements) {
    try {
      auto sets = executor.run(statement);
      std::move(sets.begin(), sets.end(), std::back_inserter(results));
    } catch (const ServerError& error) {
      errors.records.insert(errors.records.end(), error.records.begin(), error.records.end());
      // Microsoft's "SET XACT_ABORT (Transact-SQL)": when ON, a run-time error ends the batch and
      // rolls back the transaction; when OFF, most errors end their statement only.
      const std::int32_t native = error.records.empty() ? 0 : error.records.front().nativeError;
      if (connection_.xactAbort || abortsBatch(native)) {
        rollBack(*state_, connection_);
        break;
      }
    }
  }
  // One failed statement costs the caller all result sets, even those of statements that
  // succeeded. If the second of three fails without ending the batch, the third still runs, the
  // changes of the first and third stay, and only the error is reported.
  if (!errors.records.empty()) throw odbc::msSqlStatementError(errors.records);
  return results;
}

std::unique_ptr<ado::provider::ResultStream> Session::columnsSchema(const std::vector<ado::Variant>& restrictions) {
  // A restriction that is left out, Empty or Null reads as "", meaning no restriction. Position 0
  // holds the catalogue and position 2 the table.
  const auto restriction = [&](std::size_t i) {
    return i < restrictions.size() && !restrictions[i].isEmpty() && !restrictions[i].isNull() ? restrictions[i].toText()
                                                                                              : std::string();
  };
  if (const ScriptedFailure* failure = state_->scriptedFailure(ScriptedFailure::On::ColumnsRowset, restriction(2))) {
    throw scriptedError(*failure);
  }
  const std::string catalogName = restriction(0).empty() ? connection_.database : restriction(0);
  std::vector<odbc::MsSqlColumnsRowsetEntry> entries;
  // An unknown catalogue is no error: the rowset then has its fields but no rows.
  if (const RecordedDatabase* db = state_->findDatabase(catalogName)) {
    for (const RecordedTable& table : db->tables) {
      std::int32_t ordinal = 0;
      for (const RecordedColumn& column : table.columns) {
        // The ordinal is raised before the filter, so a column keeps its position in the table
        // when others are filtered out. If only the third column matches, its ordinal is still 3.
        odbc::MsSqlColumnsRowsetEntry entry{db->name, "dbo", table.name, ++ordinal, column.system, column.defaultText};
        if (odbc::msSqlColumnsRowsetMatches(restrictions, entry)) entries.push_back(std::move(entry));
      }
    }
  }
  // The sort must be stable: it compares table names only, and the columns of a table have to stay
  // in ordinal order.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return nameLess(a.table, b.table); });
  std::vector<std::vector<ado::Variant>> rows;
  for (const auto& entry : entries) rows.push_back(odbc::msSqlColumnsRowsetRow(entry));
  return std::make_unique<Results>(odbc::msSqlColumnsRowsetFields(), std::move(rows));
}

std::unique_ptr<ado::provider::TableWriter> Session::openTable(const std::string&) {
  throw ado::Error(ado::errc::Unspecified, std::string(odbc::msSqlErrorSource),
                   "The recorded SQL Server takes rows through INSERT statements only.");
}

std::shared_ptr<ado::provider::CatalogSource> Session::catalog() {
  // The catalogue shares ownership of the state and keeps its own copy of the database name, so it
  // can outlive the session and does not follow a later change of the session's database.
  return std::make_shared<Catalog>(state_, connection_.database);
}

std::vector<ado::provider::TableEntry> Catalog::tables() {
  if (const ScriptedFailure* failure = state_->scriptedFailure(ScriptedFailure::On::Catalog, ""))
    throw scriptedError(*failure);
  std::vector<ado::provider::TableEntry> result;
  if (const RecordedDatabase* db = state_->findDatabase(database_)) {
    for (const RecordedTable& table : db->tables) result.push_back({table.name, table.type});
  }
  std::sort(result.begin(), result.end(),
            [](const auto& a, const auto& b) { return a.type != b.type ? a.type < b.type : nameLess(a.name, b.name); });
  return result;
}

// Returns a valid pointer or throws, so callers use it unchecked. It points into the shared state
// and must not be kept across a change to the tables. Each call can use up one count of a scripted
// failure.
const RecordedTable* Catalog::find(const std::string& table) {
  if (const ScriptedFailure* failure = state_->scriptedFailure(ScriptedFailure::On::Catalog, table)) {
    throw scriptedError(*failure);
  }
  const RecordedTable* found = state_->findTable(database_, table);
  if (found == nullptr) {
    throw ado::Error(ado::errc::ItemNotFound, "ADOX.Catalog",
                     "Item cannot be found in the collection corresponding to the requested name or ordinal.");
  }
  return found;
}

std::vector<ado::Column> Catalog::columns(const std::string& table) {
  std::vector<ado::Column> result;
  for (const RecordedColumn& column : find(table)->columns) {
    // Works on a copy, so that filling in the collation does not alter the recorded column.
    odbc::MsSqlSystemColumn system = column.system;
    system.collation = column.collationName();
    result.push_back(odbc::msSqlCatalogColumn(system));
  }
  return result;
}

std::vector<ado::Index> Catalog::indexes(const std::string& table) {
  std::vector<ado::Index> result;
  for (const RecordedIndex& index : find(table)->indexes) {
    ado::Index entry{index.name, index.primaryKey, index.unique, {}};
    for (const std::string& column : index.columns) entry.Columns.push_back({column});
    result.push_back(std::move(entry));
  }
  // Primary key first, then unique indexes, then the rest, each group by name: a plain index A, a
  // unique B and a primary key C come out as C, B, A.
  const auto group = [](const ado::Index& i) { return i.PrimaryKey ? 0 : i.Unique ? 1 : 2; };
  std::sort(result.begin(), result.end(), [&](const auto& a, const auto& b) {
    return group(a) != group(b) ? group(a) < group(b) : nameLess(a.Name, b.Name);
  });
  return result;
}

std::vector<ado::Key> Catalog::keys(const std::string& table) {
  // Looked up once for both loops, so that a scripted catalogue failure is counted once for each
  // call.
  const RecordedTable* found = find(table);
  std::vector<ado::Key> result;
  for (const RecordedIndex& index : found->indexes) {
    // A unique index that is not a constraint appears among the indexes but is no key.
    if (!index.constraint) continue;
    ado::Key key{index.name, index.primaryKey ? ado::adKeyPrimary : ado::adKeyUnique, "", ado::adRINone, ado::adRINone,
                 {}};
    for (const std::string& column : index.columns) key.Columns.push_back({column, ""});
    result.push_back(std::move(key));
  }
  for (const RecordedForeignKey& foreign : found->foreignKeys) {
    ado::Key key{foreign.name, ado::adKeyForeign, foreign.relatedTable, foreign.deleteRule, foreign.updateRule, {}};
    for (std::size_t i = 0; i < foreign.columns.size(); ++i) {
      // Columns pair up by position. When fewer related columns are recorded, the remaining ones
      // get an empty related name instead of a read past the end.
      key.Columns.push_back({foreign.columns[i], i < foreign.relatedColumns.size() ? foreign.relatedColumns[i] : ""});
    }
    result.push_back(std::move(key));
  }
  std::sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return nameLess(a.Name, b.Name); });
  return result;
}

}  // namespace testsupport::recorded
