#include "engine/mysql_to_mssql/BatchedInserts.h"

#include <utility>

#include "engine/Trap.h"

namespace engine::mysql_to_mssql {

namespace {

// Far below the server's limit on a batch (65,536 network packets), and few enough rows that a
// replay costs little.
constexpr std::size_t rowsPerBatch = 500;
constexpr std::size_t bytesPerBatch = 1 << 20;

// One row as its own batch: with identity insertion switched on before it and off after it, also
// after a failure (it stays on for the session otherwise, and the next table's rows are refused).
void insertRow(ado::Connection& conDest, const std::string& insert, const std::string& destName, bool identity) {
  if (!identity) {
    conDest.Execute(insert);
    return;
  }
  const std::string off = "set identity_insert " + destName + " Off;";
  try {
    conDest.Execute("set identity_insert " + destName + " On;" + insert);
  } catch (const ado::Error&) {
    try {
      conDest.Execute(off);
    } catch (const ado::Error&) {
      // The row's own failure is the one to report.
    }
    throw;
  }
  conDest.Execute(off);
}

}  // namespace

BatchedInserts::BatchedInserts(ado::Connection& conDest, std::string destName, bool identity,
                               std::function<bool(const ado::Error&)> passesOver, std::function<void()> rowDone)
    : conDest_(conDest),
      destName_(std::move(destName)),
      identity_(identity),
      passesOver_(std::move(passesOver)),
      rowDone_(std::move(rowDone)) {}

void BatchedInserts::add(std::string insert) {
  heldBytes_ += insert.size();
  held_.push_back(std::move(insert));
  if (held_.size() >= rowsPerBatch || heldBytes_ >= bytesPerBatch) flush();
}

void BatchedInserts::flush() {
  if (held_.empty()) return;
  // A single row goes as it always does: a transaction around it would change nothing.
  if (held_.size() > 1 && writeAsOneBatch()) {
    const std::size_t written = std::exchange(held_, {}).size();
    heldBytes_ = 0;
    for (std::size_t i = 0; i < written; ++i) rowDone_();
    return;
  }
  replay();
}

bool BatchedInserts::writeAsOneBatch() {
  std::string batch = "SET XACT_ABORT ON;";
  if (identity_) batch += "set identity_insert " + destName_ + " On;";
  batch += "BEGIN TRANSACTION;";
  for (const std::string& insert : held_) batch += insert + ";";
  if (identity_) batch += "set identity_insert " + destName_ + " Off;";
  batch += "SET XACT_ABORT OFF;COMMIT TRANSACTION;SELECT @@TRANCOUNT";
  bool committed = false;
  // Whatever the failure, the rows are sent again one by one and meet their rules there; a batch
  // that ended without a failure and without its count failed as well.
  (void)trapped([&] {
    ado::Recordset count = conDest_.Execute(batch);
    committed = count.IsOpen() && !count.IsEOF();
  });
  return committed;
}

void BatchedInserts::replay() {
  const std::vector<std::string> rows = std::exchange(held_, {});
  heldBytes_ = 0;
  // A batch ended by its failure leaves XACT_ABORT on, and a transaction open when the error was
  // one that XACT_ABORT does not roll back.
  if (rows.size() > 1) conDest_.Execute("IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;SET XACT_ABORT OFF");
  for (const std::string& insert : rows) {
    try {
      insertRow(conDest_, insert, destName_, identity_);
    } catch (const ado::Error& refused) {
      if (!passesOver_(refused)) throw;
    }
    rowDone_();
  }
}

}  // namespace engine::mysql_to_mssql
