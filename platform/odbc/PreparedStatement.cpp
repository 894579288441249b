/*
 * Runs one SQL text repeatedly, with a single set of parameters or with an array of rows inside a
 * transaction. Both paths lease a connection, passing the pool the one last prepared on, and let
 * preparedOn reuse or rebuild the statement handle before they bind, execute and read through the
 * results. Scope guards then undo the per-execution state in reverse order of declaration, before
 * the lease declared ahead of them is destroyed.
 */
#include "platform/odbc/PreparedStatement.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

#include "platform/ado/AtScopeEnd.h"
#include "platform/odbc/TextLength.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

namespace {

// SQL_NO_DATA from the execution passes as success, since ODBC 3 reports an update or delete that
// touched no row that way. A failure of a later statement in the text surfaces only through
// SQLMoreResults, hence the loop to the end.
void readThrough(SQLHSTMT statement, SQLRETURN rc, const Backend& backend) {
  if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, statement, backend);
  while ((rc = SQLMoreResults(statement)) != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, statement, backend);
}

// Closes the statement's cursor and unbinds its parameters when the execution's scope ends.
auto resetAtEnd(SQLHSTMT statement) {
  return ado::AtScopeEnd([statement] {
    SQLFreeStmt(statement, SQL_CLOSE);
    SQLFreeStmt(statement, SQL_RESET_PARAMS);
  });
}

}  // namespace

PreparedStatement::PreparedStatement(std::shared_ptr<ConnectionPool> pool, std::string text)
    : pool_(std::move(pool)), text_(std::move(text)) {}

SQLHSTMT PreparedStatement::preparedOn(const ConnectionPool::Lease& lease) {
  if (lease.link() != preparedOn_ || !statement_) {
    statement_.reset();
    preparedOn_ = nullptr;
    auto statement = std::make_unique<StatementHandle>(lease.connection());
    Utf16 sql = toUtf16(text_);
    check(SQLPrepareW(statement->get(), sql.data(), textLength(sql, pool_->backend())), SQL_HANDLE_STMT,
          statement->get(), pool_->backend());
    // Stored only once the prepare has succeeded: after a throw both members are empty, so the
    // next call prepares afresh.
    statement_ = std::move(statement);
    preparedOn_ = lease.link();
  }
  return statement_->get();
}

void PreparedStatement::execute(const std::vector<ado::Variant>& parameters, TextEncoding texts) {
  const Backend& backend = pool_->backend();
  ConnectionPool::Lease lease = pool_->acquire(preparedOn_);
  const SQLHSTMT statement = preparedOn(lease);
  const auto reset = resetAtEnd(statement);
  bound_.bind(statement, parameters, backend, texts);
  readThrough(statement, SQLExecute(statement), backend);
}

void PreparedStatement::executeRows(const std::vector<const RowValues*>& rows, TextEncoding texts) {
  const Backend& backend = pool_->backend();
  ConnectionPool::Lease lease = pool_->acquire(preparedOn_);
  const SQLHSTMT statement = preparedOn(lease);
  const SQLHDBC connection = lease.connection();
  // One transaction, so that the rows are stored all or none even where the driver sends them
  // one by one.
  check(SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
        SQL_HANDLE_DBC, connection, backend);
  bool committed = false;
  // The rollback must come first, because switching autocommit back on commits whatever
  // transaction is still open.
  const ado::AtScopeEnd transaction([connection, &committed] {
    if (!committed) SQLEndTran(SQL_HANDLE_DBC, connection, SQL_ROLLBACK);
    SQLSetConnectAttr(connection, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
  });
  // Entries the driver leaves untouched stay unused, which the check below counts as not stored.
  statuses_.assign(rows.size(), SQL_PARAM_UNUSED);
  SQLULEN processed = 0;
  {
    // The driver must drop the address of the local processed here, and an array size left above
    // one would make a later execute read past its single values.
    const ado::AtScopeEnd single([statement] {
      SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(1), 0);
      SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, nullptr, 0);
      SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, nullptr, 0);
    });
    const auto reset = resetAtEnd(statement);
    check(
        SQLSetStmtAttr(statement, SQL_ATTR_PARAM_BIND_TYPE, reinterpret_cast<SQLPOINTER>(SQL_PARAM_BIND_BY_COLUMN), 0),
        SQL_HANDLE_STMT, statement, backend);
    check(SQLSetStmtAttr(statement, SQL_ATTR_PARAMSET_SIZE, reinterpret_cast<SQLPOINTER>(rows.size()), 0),
          SQL_HANDLE_STMT, statement, backend);
    check(SQLSetStmtAttr(statement, SQL_ATTR_PARAM_STATUS_PTR, statuses_.data(), 0), SQL_HANDLE_STMT, statement,
          backend);
    check(SQLSetStmtAttr(statement, SQL_ATTR_PARAMS_PROCESSED_PTR, &processed, 0), SQL_HANDLE_STMT, statement, backend);
    arrays_.bind(statement, rows, backend, texts);
    readThrough(statement, SQLExecute(statement), backend);
  }
  // A driver may answer success with some rows refused: then the whole goes again row by row.
  const bool allStored =
      processed == rows.size() && std::all_of(statuses_.begin(), statuses_.end(), [](SQLUSMALLINT s) {
        return s == SQL_PARAM_SUCCESS || s == SQL_PARAM_SUCCESS_WITH_INFO;
      });
  // With three rows, processed at 3 and one status SQL_PARAM_ERROR, this throws while committed is
  // still false, so the two good rows are rolled back too.
  if (!allStored) throw ado::Error(ado::errc::ErrorsInCommand, "Tablora", "Rows of a bulk insert were refused.");
  check(SQLEndTran(SQL_HANDLE_DBC, connection, SQL_COMMIT), SQL_HANDLE_DBC, connection, backend);
  committed = true;
}

}  // namespace odbc
