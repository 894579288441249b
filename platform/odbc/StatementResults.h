#pragma once
// The results of one statement, read forward from the driver a block of rows at a time
// (RowBlock): nothing is read before it is asked for, so no result is ever held whole. The
// statement keeps its physical connection until its last result has been read (or it is dropped).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Error.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backend.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/OdbcHandles.h"
#include "platform/odbc/Parameters.h"
#include "platform/odbc/RowBlock.h"
#include "platform/odbc/ValueReader.h"

namespace odbc {

class StatementResults : public ado::provider::ResultStream {
 public:
  // Runs the statement and stands on its first result that has columns (results that carry only
  // a row count are passed over; a failure in any of them before it is thrown).
  StatementResults(ConnectionPool::Lease lease, const std::string& text, const std::vector<ado::Variant>& parameters);

  const std::vector<ado::provider::FieldInfo>& fields() const override { return fields_; }
  bool fetch(std::vector<ado::Variant>& row) override;
  bool nextResult() override;

  const std::vector<ColumnReading>& columns() const noexcept { return columns_; }
  // Rows one fetch of the current result brings at most (1 for a result with long columns).
  std::size_t rowsPerFetch() const noexcept { return block_ ? block_->capacity() : 0; }

 private:
  enum class Position { OnResult, BeforeNextResult, AfterLast };
  // Moves on to the next result with columns; false (and the statement freed) when there is none.
  bool advance();
  void describeColumns();
  // The next block of the current result; false (and the position moved on) at its end.
  bool fetchBlock();
  // Moves on past the current result; always false.
  bool endOfResult();
  [[noreturn]] void fail(const Diagnostics& records);
  void finish() noexcept;

  ConnectionPool::Lease lease_;
  const Backend& backend_;
  std::unique_ptr<StatementHandle> statement_;
  std::unique_ptr<BoundParameters> parameters_;
  SQLUINTEGER getDataExtensions_ = 0;
  std::unique_ptr<RowBlock> block_;  // of the current result; bound to statement_, so freed first
  std::size_t next_ = 0;             // the block's row that the next fetch gives
  std::optional<Diagnostics> pendingFailure_;
  std::vector<ColumnReading> columns_;
  std::vector<ado::provider::FieldInfo> fields_;
  ValueReader reader_;
  Position position_ = Position::OnResult;
  std::optional<ado::Error> laterFailure_;  // met while looking past the end of a result
};

}  // namespace odbc
