// The recorded SQL Server's transactions: BEGIN TRAN, COMMIT, ROLLBACK, @@TRANCOUNT and
// SET XACT_ABORT, with the changes of a rolled back transaction undone.
#include <algorithm>
#include <array>

#include "tests/support/RecordedSqlServerExecutor.h"

namespace testsupport::recorded {

void rollBack(State& state, ConnectionContext& connection) {
  if (connection.transactionCount == 0) return;
  std::vector<RecordedDatabase> restored = std::move(connection.transactionStart);
  for (RecordedDatabase& db : restored) {
    for (RecordedTable& table : db.tables) {
      if (const RecordedTable* now = state.findTable(db.name, table.name)) table.nextIdentity = now->nextIdentity;
    }
  }
  state.databases = std::move(restored);
  connection.transactionStart.clear();
  connection.transactionCount = 0;
}

// Microsoft's "Database Engine Error Severities" leaves the batch's fate to the error; a failed
// conversion ends the batch and rolls back its transaction even with SET XACT_ABORT OFF
// (Microsoft's "Transactions (Level 1)": "If the data type conversion error occurs inside a
// transaction, the transaction is terminated."). Key, NULL, foreign key and truncation errors end
// their statement only.
bool abortsBatch(std::int32_t nativeError) {
  static constexpr std::array<std::int32_t, 8> conversions{241, 242, 245, 257, 8114, 8115, 8169, 295};
  return std::find(conversions.begin(), conversions.end(), nativeError) != conversions.end();
}

std::vector<ResultSet> Executor::execute(const SetOption& statement) {
  // Microsoft's "SET XACT_ABORT (Transact-SQL)": set at run time, for the connection.
  if (sameName(statement.name, "xact_abort")) connection_.xactAbort = sameName(statement.value, "on");
  return {};
}

std::vector<ResultSet> Executor::execute(const BeginTransaction&) {
  // Microsoft's "BEGIN TRANSACTION (Transact-SQL)": a nested BEGIN only counts up @@TRANCOUNT.
  if (connection_.transactionCount++ == 0) connection_.transactionStart = state_.databases;
  return {};
}

std::vector<ResultSet> Executor::execute(const EndTransaction& statement) {
  if (connection_.transactionCount == 0) {
    if (statement.ifOpen) return {};
    if (statement.commit) {
      throw serverError(3902, "The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", "25000");
    }
    throw serverError(3903, "The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", "25000");
  }
  // Microsoft's "COMMIT TRANSACTION (Transact-SQL)": only the outermost commit keeps the changes;
  // "ROLLBACK TRANSACTION (Transact-SQL)": a rollback ends every level.
  if (!statement.commit) {
    rollBack(state_, connection_);
  } else if (--connection_.transactionCount == 0) {
    connection_.transactionStart.clear();
  }
  return {};
}

std::vector<ResultSet> Executor::execute(const SelectTransactionCount&) {
  ResultSet result{{resultColumn("", "int")}, {{ado::Variant::fromInt(connection_.transactionCount)}}};
  result.columns.front().nullable = false;
  return {result};
}

}  // namespace testsupport::recorded
