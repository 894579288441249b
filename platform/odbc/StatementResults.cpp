#include "platform/odbc/StatementResults.h"

#include <sqlext.h>
#include <sqlucode.h>

#include <algorithm>

#include "platform/odbc/TextLength.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

StatementResults::StatementResults(ConnectionPool::Lease lease, const std::string& text,
                                   const std::vector<ado::Variant>& parameters)
    : lease_(std::move(lease)), backend_(lease_.backend()), reader_(backend_) {
  statement_ = std::make_unique<StatementHandle>(lease_.connection());
  const SQLHSTMT statement = statement_->get();
  // What the driver lets SQLGetData read beside bound columns; a driver that does not say allows
  // nothing beyond the ODBC minimum.
  if (!SQL_SUCCEEDED(SQLGetInfoW(lease_.connection(), SQL_GETDATA_EXTENSIONS, &getDataExtensions_,
                                 sizeof getDataExtensions_, nullptr)))
    getDataExtensions_ = 0;
  // The command timeout rests on it: a driver that refuses it, or puts another value in its place
  // (01S02, "Option value changed"), fails the statement.
  if (const auto timeout = backend_.queryTimeoutSeconds()) {
    const SQLRETURN set = SQLSetStmtAttrW(statement, SQL_ATTR_QUERY_TIMEOUT,
                                          reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(*timeout)), 0);
    if (set != SQL_SUCCESS) throw backend_.statementFailure(readDiagnostics(SQL_HANDLE_STMT, statement));
  }
  parameters_ = std::make_unique<BoundParameters>(statement, parameters, backend_);
  Utf16 sql = toUtf16(text);
  const SQLRETURN rc = SQLExecDirectW(statement, sql.data(), textLength(sql, backend_));
  if (rc != SQL_NO_DATA) check(rc, statement, lease_);
  SQLSMALLINT count = 0;
  check(SQLNumResultCols(statement, &count), SQL_HANDLE_STMT, statement, backend_);
  if (count > 0)
    describeColumns();
  else
    advance();
}

bool StatementResults::advance() {
  block_.reset();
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
  block_.reset();
  columns_.clear();
  fields_.clear();
  std::vector<RowBlock::Column> blockColumns;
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
    // The name runs at least to its NUL: MariaDB Connector/ODBC 3.1 counts a name's length short
    // where a unit's low byte is D8 to DB, as if it began a surrogate pair.
    const auto terminated =
        static_cast<std::size_t>(std::find(name.begin(), name.end() - 1, SQLWCHAR{0}) - name.begin());
    column.name = toUtf8(name.data(), std::max(static_cast<std::size_t>(nameLength), terminated));
    column.sqlType = type;
    column.columnSize = size;
    column.decimalDigits = digits;
    column.nullable = nullable != SQL_NO_NULLS;
    column.isUnsigned = isUnsigned == SQL_TRUE;
    column.typeName = toUtf8(typeName, std::min<std::size_t>(static_cast<std::size_t>(typeNameBytes) / sizeof(SQLWCHAR),
                                                             std::size(typeName) - 1));
    columns_.push_back(backend_.describe(column));
    fields_.push_back(columns_.back().field);
    blockColumns.push_back({columns_.back().reading, column.columnSize});
  }
  block_ = std::make_unique<RowBlock>(statement, blockColumns, getDataExtensions_, backend_);
  next_ = 0;
  pendingFailure_.reset();
  position_ = Position::OnResult;
}

bool StatementResults::fetch(std::vector<ado::Variant>& row) {
  if (position_ != Position::OnResult) return false;
  const SQLHSTMT statement = statement_->get();
  try {
    if (next_ == block_->rows()) {
      // A failure the driver met after the last row it gave is thrown where that row's successor
      // would be, as a fetch of one row at a time meets it.
      if (pendingFailure_) fail(*pendingFailure_);
      // Another fetch after the result's last rows would already read into the next statement's
      // answer (FreeTDS then gives that statement's error as this result's).
      if (block_->endsResult()) return endOfResult();
      if (!fetchBlock()) return false;
    }
    const std::size_t at = next_++;
    if (block_->status(at) == SQL_ROW_ERROR)
      fail(pendingFailure_.value_or(readDiagnostics(SQL_HANDLE_STMT, statement)));
    row.resize(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      switch (block_->source(at, i)) {
        case RowBlock::Source::Block:
          row[i] = block_->value(at, i);
          break;
        case RowBlock::Source::GetData:
          row[i] = reader_.read(statement, static_cast<SQLUSMALLINT>(i + 1), columns_[i].reading);
          break;
        case RowBlock::Source::Truncated:
          fail({{"01004", 0,
                 "String data, right truncated: the value of column " + std::to_string(i + 1) +
                     " is longer than the driver gave as its size."}});
      }
    }
  } catch (...) {
    finish();
    throw;
  }
  return true;
}

bool StatementResults::fetchBlock() {
  const SQLHSTMT statement = statement_->get();
  next_ = 0;
  const SQLRETURN rc = block_->fetch();
  if (rc == SQL_NO_DATA) return endOfResult();
  check(rc, statement, lease_);
  if (rc == SQL_SUCCESS_WITH_INFO) {
    // Warnings pass as they did; an error among them belongs to a row of the block (its status
    // says which) or, when none is marked, to the end of the rows fetched.
    Diagnostics errors;
    for (Diagnostic& record : readDiagnostics(SQL_HANDLE_STMT, statement))
      if (record.sqlState.rfind("01", 0) != 0) errors.push_back(std::move(record));
    if (!errors.empty()) pendingFailure_ = std::move(errors);
  }
  if (block_->rows() == 0) {
    if (pendingFailure_) fail(*pendingFailure_);
    return fetchBlock();
  }
  return true;
}

bool StatementResults::endOfResult() {
  // Looking past the end at once gives the connection back as soon as the last row is read.
  try {
    position_ = advance() ? Position::BeforeNextResult : Position::AfterLast;
  } catch (const ado::Error& failure) {
    laterFailure_ = failure;
    position_ = Position::AfterLast;
  }
  return false;
}

void StatementResults::fail(const Diagnostics& records) {
  if (records.front().sqlState.rfind("08", 0) == 0) lease_.markLost();
  throw backend_.statementFailure(records);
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
  block_.reset();
  parameters_.reset();
  statement_.reset();
  lease_.release();
}

}  // namespace odbc
