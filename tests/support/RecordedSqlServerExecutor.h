#pragma once
// Inside the recorded SQL Server: carrying out one statement for one connection.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/Provider.h"
#include "tests/support/RecordedSqlServerParser.h"
#include "tests/support/RecordedSqlServerState.h"

namespace testsupport::recorded {

// One result of a statement: its columns with their server types, and its rows.
struct ResultSet {
  std::vector<odbc::MsSqlSystemColumn> columns;
  std::vector<std::vector<ado::Variant>> rows;
};

// What the server keeps per connection.
struct ConnectionContext {
  RecordedLogin login;
  std::string database;
  std::optional<std::string> identityInsertTable;  // the table with identity insertion on
  int transactionCount = 0;                        // @@TRANCOUNT
  std::vector<RecordedDatabase> transactionStart;  // what a rollback returns to
  bool xactAbort = false;                          // SET XACT_ABORT
};

// Ends the connection's transaction, its changes undone (identity values once given stay spent,
// as on the server).
void rollBack(State& state, ConnectionContext& connection);

// What sp_help gives for a table or view of the database.
std::vector<ResultSet> helpResults(const RecordedDatabase& database, const RecordedTable& table);

// Does the error end the batch, whatever SET XACT_ABORT says?
bool abortsBatch(std::int32_t nativeError);

// A result column of the type written as in a column definition ("nvarchar(128)", "int").
odbc::MsSqlSystemColumn resultColumn(std::string name, std::string_view type);

// The column a definition describes, checked as Create Table checks it (173, 2715, 131, 2716,
// 2750, 2749, 8147); `position` counts from 1.
RecordedColumn makeColumn(const ColumnDefinition& definition, int position, std::string_view table);

// Can the column be a key column of an index?
bool isIndexable(const RecordedColumn& column);

// The row's key over `columns`, equal for rows the columns' collations take as equal.
std::string keyOf(const RecordedTable& table, const std::vector<std::string>& columns,
                  const std::vector<ado::Variant>& row);
// Does the row belong to the index: every row, or for a filtered index those its filter takes?
bool isInIndex(const RecordedTable& table, const RecordedIndex& index, const std::vector<ado::Variant>& row);

class Executor {
 public:
  Executor(State& state, ConnectionContext& connection) : state_(state), connection_(connection) {}

  // The result sets the statement returns; throws ServerError.
  std::vector<ResultSet> run(const Statement& statement);

 private:
  std::vector<ResultSet> execute(const CreateDatabase& statement);
  std::vector<ResultSet> execute(const UseDatabase& statement);
  std::vector<ResultSet> execute(const CreateTable& statement);
  std::vector<ResultSet> execute(const DropTable& statement);
  std::vector<ResultSet> execute(const CreateIndex& statement);
  std::vector<ResultSet> execute(const AddConstraint& statement);
  std::vector<ResultSet> execute(const SetIdentityInsert& statement);
  std::vector<ResultSet> execute(const SetOption& statement);
  std::vector<ResultSet> execute(const BeginTransaction& statement);
  std::vector<ResultSet> execute(const EndTransaction& statement);
  std::vector<ResultSet> execute(const SelectTransactionCount& statement);
  std::vector<ResultSet> execute(const Insert& statement);
  std::vector<ResultSet> execute(const SelectAll& statement);
  std::vector<ResultSet> execute(const SelectCount& statement);
  std::vector<ResultSet> execute(const ExecuteProcedure& statement);

  std::vector<ResultSet> databases();
  std::vector<ResultSet> help(const std::string& object);

  void addForeignKey(RecordedTable& table, const AddConstraint& statement);
  void insertRow(RecordedTable& table, const std::vector<const RecordedColumn*>& columns,
                 const std::vector<Expression>& values);
  void checkKeys(const RecordedTable& table, const std::vector<ado::Variant>& row) const;
  // "db.dbo.t", as the server names a table in messages.
  std::string fullName(std::string_view table) const;

  RecordedDatabase& database();
  RecordedTable* findTable(std::string_view name);

  State& state_;
  ConnectionContext& connection_;
};

}  // namespace testsupport::recorded
