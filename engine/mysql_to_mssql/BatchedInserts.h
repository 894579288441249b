#pragma once
// The insert statements of one MS SQL table's rows, sent several to a batch inside a transaction.
// A batch that fails in any way is undone whole and sent again one row at a time, each row as a
// batch of its own in autocommit; so every refused row meets its rule, with its own error, in the
// order of the rows, exactly as when every row is sent alone.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/Error.h"

namespace engine::mysql_to_mssql {

class BatchedInserts {
 public:
  // `passesOver` tells whether a row refused with that failure is dropped and the copy goes on;
  // `rowDone` is called for every row once it is written or dropped, in the order of the rows.
  BatchedInserts(ado::Connection& conDest, std::string destName, bool identity,
                 std::function<bool(const ado::Error&)> passesOver, std::function<void()> rowDone);

  // Takes one row's insert statement; may write the rows held so far. Throws the failure that
  // ends the copy, at its row: the rows after it are dropped and never written.
  void add(std::string insert);
  // Writes the rows still held; throws like add.
  void flush();

 private:
  // Under XACT_ABORT any error ends the batch and rolls back its transaction before the commit;
  // the count after the commit comes back only from a batch that ran to its end.
  bool writeAsOneBatch();
  void replay();

  ado::Connection& conDest_;
  std::string destName_;
  bool identity_;
  std::function<bool(const ado::Error&)> passesOver_;
  std::function<void()> rowDone_;
  std::vector<std::string> held_;
  std::size_t heldBytes_ = 0;
};

}  // namespace engine::mysql_to_mssql
