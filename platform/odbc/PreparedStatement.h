#pragma once
// A statement prepared once and run many times with new parameters. It stays on the physical
// connection it was prepared on while that one is free, and is prepared again on another when a
// result is still being read there.
#include <memory>
#include <string>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/OdbcHandles.h"
#include "platform/odbc/ParameterArrays.h"
#include "platform/odbc/Parameters.h"

namespace odbc {

class PreparedStatement {
 public:
  PreparedStatement(std::shared_ptr<ConnectionPool> pool, std::string text);
  // Runs the statement and reads through its results; throws the backend's statement failure.
  void execute(const std::vector<ado::Variant>& parameters, TextEncoding texts = TextEncoding::Utf16);
  // Runs it once for each row, all in one exchange and one transaction: every row is stored or,
  // on a failure, none. Each row holds the values of the same assigned fields.
  void executeRows(const std::vector<const RowValues*>& rows, TextEncoding texts);

 private:
  SQLHSTMT preparedOn(const ConnectionPool::Lease& lease);

  std::shared_ptr<ConnectionPool> pool_;
  std::string text_;
  const PhysicalConnection* preparedOn_ = nullptr;
  std::unique_ptr<StatementHandle> statement_;
  BoundParameters bound_;   // its buffers are kept from one execution to the next
  ParameterArrays arrays_;  // so are these
  std::vector<SQLUSMALLINT> statuses_;
};

}  // namespace odbc
