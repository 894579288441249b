#include "platform/odbc/PreparedStatement.h"

#include <sqlext.h>
#include <sqlucode.h>

#include "platform/odbc/Parameters.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

PreparedStatement::PreparedStatement(std::shared_ptr<ConnectionPool> pool, std::string text)
    : pool_(std::move(pool)), text_(std::move(text)) {}

void PreparedStatement::execute(const std::vector<ado::Variant>& parameters) {
  const Backend& backend = pool_->backend();
  ConnectionPool::Lease lease = pool_->acquire(preparedOn_);
  if (lease.link() != preparedOn_ || !statement_) {
    statement_.reset();
    preparedOn_ = nullptr;
    auto statement = std::make_unique<StatementHandle>(lease.connection());
    Utf16 sql = toUtf16(text_);
    check(SQLPrepareW(statement->get(), sql.data(), static_cast<SQLINTEGER>(sql.size())), SQL_HANDLE_STMT,
          statement->get(), backend);
    statement_ = std::move(statement);
    preparedOn_ = lease.link();
  }
  const SQLHSTMT statement = statement_->get();
  struct Reset {
    SQLHSTMT statement;
    ~Reset() {
      SQLFreeStmt(statement, SQL_CLOSE);
      SQLFreeStmt(statement, SQL_RESET_PARAMS);
    }
  };
  const BoundParameters bound(statement, parameters, backend);
  const Reset reset{statement};
  SQLRETURN rc = SQLExecute(statement);
  if (rc != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, statement, backend);
  while ((rc = SQLMoreResults(statement)) != SQL_NO_DATA) check(rc, SQL_HANDLE_STMT, statement, backend);
}

}  // namespace odbc
