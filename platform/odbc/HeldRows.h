#pragma once
// Rows handed to a table writer and held back so that many go in one statement. A held row's
// failure comes out of a later call, one failure per call and in the order of the rows: the rows
// of a statement that failed are sent again one by one, the first one refused is dropped and its
// failure thrown, and the rows after it stay held until the next call. A caller that makes no
// further call ends the copy at that row: the rows after it are never written.
#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "platform/ado/Variant.h"
#include "platform/odbc/ParameterArrays.h"

namespace odbc {

using HeldRow = RowValues;

// A statement starts at `firstRows` rows and takes twice as many after each one that went through,
// up to `rows`: the first rows are stored soon, and a large table goes in few transactions. After
// a statement that failed (its rows then go one by one) it starts again at `firstRows`.
struct BatchLimits {
  std::size_t rows = 1;        // 1: every row is sent on its own as it comes
  std::size_t parameters = 1;  // values in one statement
  std::size_t bytes = 1;       // an estimate of the values' size in one statement
  std::size_t firstRows = rows;
};

class HeldRows {
 public:
  // `sendMany` writes rows of one shape (the same fields assigned) in one statement that either
  // stores all of them or none; `sendOne` writes one row as the writer always wrote it.
  HeldRows(BatchLimits limits, std::function<void(const std::vector<const HeldRow*>&)> sendMany,
           std::function<void(const HeldRow&)> sendOne);

  // Takes the row; sends the held rows once a statement's worth is held. Throws the failure of
  // the first refused row, which may be an earlier one.
  void add(HeldRow row);
  // Sends every held row; throws as add does (call again to go on past the refused row).
  void flush();
  // Sends what is held unless the last call threw, in which case the copy ended at that row and
  // the rows after it are dropped. Refusals here have no one to go to: the refused row is dropped.
  void finishQuietly() noexcept;
  std::size_t size() const noexcept { return held_.size(); }

 private:
  void send(bool all);
  bool statementReady() const;  // the rows after those going one by one fill a statement
  std::size_t nextStatementRows() const;

  BatchLimits limits_;
  std::size_t statementRows_;  // the most rows of the next statement
  std::function<void(const std::vector<const HeldRow*>&)> sendMany_;
  std::function<void(const HeldRow&)> sendOne_;
  std::deque<HeldRow> held_;
  std::size_t tailBytes_ = 0;  // of the rows after those going one by one
  std::size_t oneByOne_ = 0;   // rows at the front that come from a failed statement
  bool lastCallFailed_ = false;
};

}  // namespace odbc
