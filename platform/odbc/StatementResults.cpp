#include "platform/odbc/StatementResults.h"

#include <sqlext.h>
#include <sqlucode.h>

#include "platform/odbc/Utf16.h"

namespace odbc {

StatementResults::StatementResults(ConnectionPool::Lease lease, const std::string& text,
                                   const std::vector<ado::Variant>& parameters)
    : lease_(std::move(lease)), backend_(lease_.backend()), reader_(backend_) {
  statement_ = std::make_unique<StatementHandle>(lease_.connection());
  const SQLHSTMT statement = statement_->get();
  // The command timeout rests on it: a driver that refuses it, or puts another value in its place
  // (01S02, "Option value changed"), fails the statement.
  if (const auto timeout = backend_.queryTimeoutSeconds()) {
    const SQLRETURN set = SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(*timeout)), 0);
    if (set != SQL_SUCCESS) throw backend_.statementFailure(readDiagnostics(SQL_HANDLE_STMT, statement));
  }
  parameters_ = std::make_unique<BoundParameters>(statement, parameters, backend_);
  Utf16 sql = toUtf16(text);
  const SQLRETURN rc = SQLExecDirectW(statement, sql.data(), static_cast<SQLINTEGER>(sql.size()));
  if (rc != SQL_NO_DATA) check(rc, statement, lease_);
  SQLSMALLINT count = 0;
  check(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, backend_);
  if (count > 0)
    describeColumns();
  else
    advance();
}

bool StatementResults::advance() {
  columns_.clear();
  fields_.clear();
  for (;;) {
    const SQLHSTMT statement = statement_->get();
    const SQLRETURN rc = SQLMoreResults(statement);
    if (rc == SQL_NO_DATA) {
      finish();
      return false;
    }
    try {
      check(rc, SQL_HANDLE_STMT, statement, backend_);
      SQLSMALLINT count = 0;
      check(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, backend_);
      if (count > 0) {
        describeColumns();
        return true;
      }
    } catch (...) {
      finish();
      throw;
    }
  }
}

void StatementResults::describeColumns() {
  const SQLHSTMT statement = statement_->get();
  SQLSMALLINT count = 0;
  check(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, backend_);
  columns_.clear();
  fields_.clear();
  for (SQLUSMALLINT i = 1; i <= static_cast<SQLUSMALLINT>(count); ++i) {
    std::vector<SQLWCHAR> name(256);
    SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    check(SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, &type, &size,
                          &digits, &nullable),
          SQL_HANDLE_STMT, statement, backend_);
    if (static_cast<std::size_t>(nameLength) >= name.size()) {
      name.resize(static_cast<std::size_t>(nameLength) + 1);
      check(SQLDescribeColW(statement, i, name.data(), static_cast<SQLSMALLINT>(name.size()), &nameLength, &type, &size,
                            &digits, &nullable),
            SQL_HANDLE_STMT, statement, backend_);
    }
    SQLLEN isUnsigned = SQL_FALSE;
    check(SQLColAttributeW(statement, i, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned), SQL_HANDLE_STMT,
          statement, backend_);
    SQLWCHAR typeName[128] = {};
    SQLSMALLINT typeNameBytes = 0;
    check(SQLColAttributeW(statement, i, SQL_DESC_TYPE_NAME, typeName, sizeof typeName, &typeNameBytes, nullptr),
          SQL_HANDLE_STMT, statement, backend_);
    ColumnDescription column;
    column.name = toUtf8(name.data(), static_cast<std::size_t>(nameLength));
    column.sqlType = type;
    column.columnSize = size;
    column.decimalDigits = digits;
    column.nullable = nullable != SQL_NO_NULLS;
    column.isUnsigned = isUnsigned == SQL_TRUE;
    column.typeName = toUtf8(typeName, std::min<std::size_t>(static_cast<std::size_t>(typeNameBytes) / sizeof(SQLWCHAR),
                                                             std::size(typeName) - 1));
    columns_.push_back(backend_.describe(column));
    fields_.push_back(columns_.back().field);
  }
  position_ = Position::OnResult;
}

bool StatementResults::fetch(std::vector<ado::Variant>& row) {
  if (position_ != Position::OnResult) return false;
  const SQLHSTMT statement = statement_->get();
  const SQLRETURN rc = SQLFetch(statement);
  if (rc == SQL_NO_DATA) {
    // Looking past the end at once gives the connection back as soon as the last row is read.
    try {
      position_ = advance() ? Position::BeforeNextResult : Position::AfterLast;
    } catch (const ado::Error& failure) {
      laterFailure_ = failure;
      position_ = Position::AfterLast;
    }
    return false;
  }
  try {
    check(rc, statement, lease_);
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
      row[i] = reader_.read(statement, static_cast<SQLUSMALLINT>(i + 1), columns_[i].reading);
  } catch (...) {
    finish();
    throw;
  }
  return true;
}

bool StatementResults::nextResult() {
  if (laterFailure_) {
    const ado::Error failure = *laterFailure_;
    laterFailure_.reset();
    throw failure;
  }
  switch (position_) {
    case Position::AfterLast:
      return false;
    case Position::BeforeNextResult:
      position_ = Position::OnResult;
      return true;
    case Position::OnResult:
      if (advance()) return true;
      position_ = Position::AfterLast;
      return false;
  }
  return false;
}

void StatementResults::finish() noexcept {
  position_ = Position::AfterLast;
  parameters_.reset();
  statement_.reset();
  lease_.release();
}

}  // namespace odbc
