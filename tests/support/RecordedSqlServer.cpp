/*
 * Holds a SQL Server in memory for tests, with builders to fill it and accessors to inspect it.
 * The server, its builders and its providers share one State, so what a builder adds is there for
 * the sessions opened through provider(), and what those sessions change shows in the accessors.
 * Builders write into State directly, without running a statement, and find their table by name at
 * each step. A fixture goes from database() to table() to column(), and only then to keys and
 * rows, since these are checked against the columns present. Mistakes in a fixture surface as
 * standard exceptions rather than as server errors.
 */
#include "tests/support/RecordedSqlServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Enclosed.h"
#include "tests/support/RecordedSqlServerSession.h"
#include "tests/support/RecordedSqlServerValues.h"

namespace testsupport {

using recorded::sameName;
using recorded::ServerError;
using recorded::State;

namespace {

// Owning a share of State keeps the data alive for a provider that outlasts the RecordedSqlServer
// it came from.
class Provider final : public ado::provider::Provider {
 public:
  explicit Provider(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties& properties) override {
    return recorded::connect(state_, properties);
  }

 private:
  std::shared_ptr<State> state_;
};

RecordedDatabase& databaseIn(State& state, std::string_view name) {
  RecordedDatabase* db = state.findDatabase(name);
  if (db == nullptr) throw std::out_of_range("the recorded SQL Server has no database " + std::string(name));
  return *db;
}

RecordedTable& tableIn(State& state, const std::string& database, const std::string& name, const std::string& type) {
  RecordedDatabase& db = databaseIn(state, database);
  // An existing table or view is returned as it is and `type` is ignored, so naming a table twice
  // continues it instead of replacing it.
  if (RecordedTable* table = state.findTable(database, name)) return *table;
  RecordedTable table;
  table.name = name;
  table.type = type;
  db.tables.push_back(std::move(table));
  // The reference points into a vector and holds only until another table is added to this
  // database.
  return db.tables.back();
}

}  // namespace

// The pointer leads into `columns`, so adding a column may invalidate it.
const RecordedColumn* RecordedTable::findColumn(std::string_view column) const {
  const auto found =
      std::find_if(columns.begin(), columns.end(), [&](const auto& c) { return sameName(c.name(), column); });
  return found == columns.end() ? nullptr : &*found;
}

std::string RecordedColumn::collationName() const {
  const std::string& type = system.typeName;
  // The search for "char" covers char, varchar, nchar and nvarchar. An int column has no collation
  // and gives "", while an nvarchar without one of its own gets the default below.
  if (type.find("char") == std::string::npos && type != "text" && type != "ntext") return "";
  return system.collation.empty() ? "SQL_Latin1_General_CP1_CI_AS" : system.collation;
}

// ----- Builders -----

TableBuilder::TableBuilder(std::shared_ptr<State> state, std::string database, std::string table)
    : state_(std::move(state)), database_(std::move(database)), table_(std::move(table)) {}

// Looked up anew for each call, because adding a table may move the others in memory and a
// statement may have dropped this one. A kept reference could dangle.
RecordedTable& TableBuilder::target() const {
  RecordedTable* table = state_->findTable(database_, table_);
  if (table == nullptr) throw std::out_of_range("the recorded SQL Server has no table " + table_);
  return *table;
}

TableBuilder& TableBuilder::column(const std::string& name, std::string_view type, std::string storedDefault) {
  RecordedTable& table = target();
  // The name is bracketed and put before the type, so "id" with "int NOT NULL" is parsed as "[id]
  // int NOT NULL", the form a column has in T-SQL.
  const std::string quoted = ado::enclosed(name, '[', ']') + " ";
  try {
    RecordedColumn column = recorded::makeColumn(recorded::parseColumnDefinition(quoted + std::string(type)),
                                                 static_cast<int>(table.columns.size()) + 1, table.name);
    // An empty storedDefault leaves alone whatever default the type text brought with it.
    if (!storedDefault.empty()) column.defaultText = std::move(storedDefault);
    if (column.identity) table.nextIdentity = column.identitySeed;
    // Rows already stored are not widened, so columns belong before the first row().
    table.columns.push_back(std::move(column));
  } catch (const ServerError& error) {
    throw std::invalid_argument("column " + name + " " + std::string(type) + ": " +
                                odbc::stripDriverPrefixes(error.records.front().message));
  }
  return *this;
}

TableBuilder& TableBuilder::hidden() {
  // Applies to the column added last, so a column() call must come first; back() on an empty list
  // is undefined.
  target().columns.back().hidden = true;
  return *this;
}

TableBuilder& TableBuilder::collate(std::string collation) {
  // Like hidden(), this changes the latest column. It replaces only the collation name, and values
  // already stored stay as they are.
  target().columns.back().system.collation = std::move(collation);
  return *this;
}

TableBuilder& TableBuilder::primaryKey(std::string name, std::vector<std::string> columns) {
  for (const std::string& column : columns) {
    const RecordedColumn* found = target().findColumn(column);
    // Every column is checked before the index is added, so a refused key leaves the table
    // unchanged.
    if (found == nullptr || found->system.nullable) {
      throw std::invalid_argument("primary key " + name + ": " + column + " is no NOT NULL column of " + table_);
    }
  }
  // Across the four index builders the three flags read as primary key, unique, and made by a
  // constraint: a unique constraint is false, true, true and a plain index false, false, false.
  target().indexes.push_back({std::move(name), true, true, true, std::move(columns), {}});
  return *this;
}

TableBuilder& TableBuilder::uniqueConstraint(std::string name, std::vector<std::string> columns) {
  // Unlike in primaryKey(), the column names are stored unchecked.
  target().indexes.push_back({std::move(name), false, true, true, std::move(columns), {}});
  return *this;
}

TableBuilder& TableBuilder::uniqueIndex(std::string name, std::vector<std::string> columns) {
  target().indexes.push_back({std::move(name), false, true, false, std::move(columns), {}});
  return *this;
}

TableBuilder& TableBuilder::index(std::string name, std::vector<std::string> columns) {
  target().indexes.push_back({std::move(name), false, false, false, std::move(columns), {}});
  return *this;
}

TableBuilder& TableBuilder::foreignKey(std::string name, std::vector<std::string> columns, std::string relatedTable,
                                       std::vector<std::string> relatedColumns, ado::RuleEnum deleteRule,
                                       ado::RuleEnum updateRule) {
  // The related table is kept by name and not looked up, so tables may be declared in either
  // order.
  target().foreignKeys.push_back({std::move(name), std::move(columns), std::move(relatedTable),
                                  std::move(relatedColumns), deleteRule, updateRule});
  return *this;
}

TableBuilder& TableBuilder::row(std::vector<Cell> values) {
  RecordedTable& table = target();
  // Values are matched to columns by position, so hidden, identity and timestamp columns need a
  // cell too.
  if (values.size() != table.columns.size()) {
    throw std::invalid_argument("a row of " + table_ + " needs " + std::to_string(table.columns.size()) + " values");
  }
  std::vector<ado::Variant> row;
  for (std::size_t i = 0; i < values.size(); ++i) {
    const RecordedColumn& column = table.columns[i];
    const ado::Variant& given = values[i].value();
    if (column.system.typeName == "timestamp" && given.isNull()) {
      // A null cell in a timestamp column stands for a value the server makes, and takes the next
      // row version from State. This comes before the NOT NULL check, which would refuse the null.
      row.push_back(ado::Variant::fromBytes(state_->nextRowVersion()));
      continue;
    }
    try {
      row.push_back(recorded::columnValue(column, given));
    } catch (const ServerError& error) {
      throw std::invalid_argument("column " + column.name() + " of " + table_ + ": " +
                                  odbc::stripDriverPrefixes(error.records.front().message));
    }
    if (row.back().isNull() && !column.system.nullable) {
      throw std::invalid_argument("column " + column.name() + " of " + table_ + " is NOT NULL");
    }
    // The counter follows what it can: a decimal identity may hold values beyond 64 bits.
    std::int64_t next = 0;
    // Text of at most 18 characters fits 64 bits, whose largest value has 19 digits, so the size
    // test must precede toInt64(). An overflowing sum leaves the counter alone. With increment 1
    // and the counter at 1, a row with 5 moves it to 6, and a later row with 3 leaves it at 6.
    if (column.identity && !row.back().isNull() && row.back().toText().size() < 19 &&
        !__builtin_add_overflow(row.back().toInt64(), column.identityIncrement, &next) &&
        row.back().toInt64() >= table.nextIdentity) {
      table.nextIdentity = next;
    }
  }
  // Appended only once all cells have passed, so a refused row is not stored in part.
  table.rows.push_back(std::move(row));
  return *this;
}

// Lets a fixture go on to another table of the same database in one chain; the builder returned
// works on the new table.
TableBuilder TableBuilder::table(std::string name) {
  return DatabaseBuilder(state_, database_).table(std::move(name));
}
TableBuilder TableBuilder::view(std::string name) {
  return DatabaseBuilder(state_, database_).view(std::move(name));
}

DatabaseBuilder::DatabaseBuilder(std::shared_ptr<State> state, std::string database)
    : state_(std::move(state)), database_(std::move(database)) {}

TableBuilder DatabaseBuilder::table(std::string name) {
  tableIn(*state_, database_, name, "TABLE");
  return TableBuilder(state_, database_, std::move(name));
}

TableBuilder DatabaseBuilder::view(std::string name) {
  tableIn(*state_, database_, name, "VIEW");
  return TableBuilder(state_, database_, std::move(name));
}

// ----- The server -----

RecordedSqlServer::RecordedSqlServer() : state_(std::make_shared<State>()) {
  state_->logins.push_back({"sa", "", "master", true});
  // The system databases exist from the start, so databaseNames() lists them beside the test's
  // own.
  for (const char* name : {"master", "model", "msdb", "tempdb"}) state_->databases.push_back({name, {}});
}

RecordedSqlServer::~RecordedSqlServer() = default;

RecordedSqlServer& RecordedSqlServer::setAddress(std::string host, int port) {
  state_->host = std::move(host);
  state_->port = port;
  return *this;
}

RecordedSqlServer& RecordedSqlServer::addLogin(RecordedLogin login) {
  auto& logins = state_->logins;
  // Removing the old entry first keeps one login per name, so adding a known user again replaces
  // its password and other settings.
  logins.erase(
      std::remove_if(logins.begin(), logins.end(), [&](const auto& l) { return sameName(l.user, login.user); }),
      logins.end());
  logins.push_back(std::move(login));
  return *this;
}

RecordedSqlServer& RecordedSqlServer::setTrustsWindowsLogins(bool trusted) {
  state_->trustsWindowsLogins = trusted;
  return *this;
}

DatabaseBuilder RecordedSqlServer::database(const std::string& name) {
  // Created only when absent, so calling this again reopens the database with its tables. No
  // statement runs, and the log stays as it was.
  if (state_->findDatabase(name) == nullptr) state_->databases.push_back({name, {}});
  return DatabaseBuilder(state_, name);
}

void RecordedSqlServer::fail(ScriptedFailure failure) {
  // Failures add up in the order given until clearFailures() empties the list.
  state_->failures.push_back(std::move(failure));
}
void RecordedSqlServer::clearFailures() {
  state_->failures.clear();
}
void RecordedSqlServer::acceptStatements(std::string pattern) {
  state_->accepted.push_back(std::move(pattern));
}

// The reference shows the live log, which changes with later statements and clearLog();
// statements() returns copies that stay.
const std::vector<RecordedStatement>& RecordedSqlServer::log() const {
  return state_->log;
}

std::vector<std::string> RecordedSqlServer::statements() const {
  std::vector<std::string> texts;
  for (const RecordedStatement& entry : state_->log) texts.push_back(entry.text);
  return texts;
}

void RecordedSqlServer::clearLog() {
  state_->log.clear();
}

bool RecordedSqlServer::hasDatabase(std::string_view name) const {
  return state_->findDatabase(name) != nullptr;
}

std::vector<std::string> RecordedSqlServer::databaseNames() const {
  std::vector<std::string> names;
  for (const RecordedDatabase& db : state_->databases) names.push_back(db.name);
  // Sorted by the recorded server's own name order, so the result does not depend on the order of
  // creation.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return recorded::nameLess(a, b); });
  return names;
}

const RecordedDatabase& RecordedSqlServer::databaseContent(std::string_view name) const {
  return databaseIn(*state_, name);
}

// Gives nullptr for a missing table, for tests that expect it to be gone; table() throws instead,
// for tests that need its content.
const RecordedTable* RecordedSqlServer::findTable(std::string_view database, std::string_view table) const {
  return state_->findTable(database, table);
}

const RecordedTable& RecordedSqlServer::table(std::string_view database, std::string_view table) const {
  const RecordedTable* found = findTable(database, table);
  if (found == nullptr) {
    throw std::out_of_range("the recorded SQL Server has no table " + std::string(table) + " in " +
                            std::string(database));
  }
  return *found;
}

int RecordedSqlServer::openConnections() const {
  return state_->openConnections;
}
int RecordedSqlServer::connectionsOpened() const {
  return state_->connectionsOpened;
}

std::shared_ptr<ado::provider::Provider> RecordedSqlServer::provider() const {
  // Each call makes a new provider, but all of them open sessions on the same State.
  return std::make_shared<Provider>(state_);
}

std::string RecordedSqlServer::connectionString(std::string_view database) const {
  // Takes the first login in the list, at first the one the constructor added.
  const RecordedLogin& sa = state_->logins.front();
  std::string text = "Provider=SQLOLEDB.1;Password=" + ado::connectionValue(sa.password) +
                     ";User ID=" + ado::connectionValue(sa.user) +
                     ";Data Source=" + ado::connectionValue(state_->host) + ";port=" + std::to_string(state_->port);
  if (!database.empty()) text += ";Database=" + ado::connectionValue(database);
  return text;
}

ado::Error failureOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ado::Error& error) {
    return error;
  }
  // Marks the test as failed without ending it, so the caller still needs a value: a blank error.
  ADD_FAILURE() << "no failure";
  return ado::Error(0, "", "");
}

}  // namespace testsupport
