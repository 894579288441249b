// The row copy from the recorded SQL Server into MariaDB when the destination writes many rows at
// once: the events and reports come in the order and at the rows they come at when each row is
// written at its Update.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/engine/MsSqlTransferFixture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testsupport::RecordedSqlServer;

struct Transfer : testsupport::MsSqlTransfer {
  explicit Transfer(std::int16_t mode) : MsSqlTransfer("batched", mode) {}

  std::vector<std::string> run(const std::string& table) {
    source.TransferToDest(destination, {table});
    return events.folded();
  }
  std::string ids() const { return mysql.run("select count(*), sum(id), max(id) from People"); }
};

std::string ran(int rows) {
  return rows == 1 ? "TableRecordConverted()" : "TableRecordConverted() x " + std::to_string(rows);
}

const std::string duplicateOf3 =
    "ErrorOccured(Unexpected error while transfering data of table People - -2147217900 - Duplicate entry '3' for "
    "key 'PRIMARY' | 16 | Insertion Error)";
const std::string cannotHold =
    "ErrorOccured(Unexpected error while transfering data of table People - -2147217887 - Multiple-step operation "
    "generated errors. Check each status value. | 16 | Insertion Error)";

// 2400 rows, ids 1 to 2400 but for `duplicateAt`, which repeats id 3, and `foreignAt`, whose name
// the destination's Latin-1 column cannot hold.
void addPeople(RecordedSqlServer& server, int duplicateAt, int foreignAt) {
  auto table = server.database("Shop")
                   .table("People")
                   .column("id", "int not null")
                   .column("name", "nvarchar(20)")
                   .primaryKey("PK_People", {"id"});
  for (int i = 1; i <= 2400; ++i)
    table.row({i == duplicateAt ? 3 : i, i == foreignAt ? std::string("日本") : "p" + std::to_string(i)});
}

TEST(BatchedRowCopy, AReportComesAfterTheEventsOfTheRowsBeforeItsRow) {
  struct Case {
    const char* name;
    std::int16_t mode;
    int duplicateAt;
    int foreignAt;
    std::vector<std::string> rowEvents;  // from TableContentTransferStarted on
    std::string stored;                  // count, sum and largest of the ids
  };
  const long long all = 2400LL * 2401 / 2;
  const std::vector<Case> cases = {
      {"overwrite: a duplicate in a full batch",
       engine::ConvertModeOverwrite,
       1500,
       0,
       {ran(1499), duplicateOf3},
       "1499\t" + std::to_string(1499LL * 1500 / 2) + "\t1499\n"},
      {"overwrite: a duplicate in the rows held until the end",
       engine::ConvertModeOverwrite,
       2300,
       0,
       {ran(2299), duplicateOf3},
       "2299\t" + std::to_string(2299LL * 2300 / 2) + "\t2299\n"},
      {"merge: a held duplicate is passed over before a later row's report",
       engine::ConvertModeMerge,
       1100,
       1150,
       {ran(1149), cannotHold, ran(1251)},
       "2399\t" + std::to_string(all - 1100) + "\t2400\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Transfer t(c.mode);
    addPeople(t.server, c.duplicateAt, c.foreignAt);
    if (c.mode == engine::ConvertModeMerge)
      t.mysql.run("create table People (id int primary key, name varchar(20) character set latin1)");
    std::vector<std::string> expected = {"ConversionStarted(1, false)", "TableConversionStarted(People)",
                                         "TableContentTransferStarted(People, 2400)"};
    expected.insert(expected.end(), c.rowEvents.begin(), c.rowEvents.end());
    expected.insert(expected.end(), {"TableConversionSuccessed(People)", "ConversionEnded()"});
    EXPECT_THAT(t.run("People"), ElementsAreArray(expected));
    EXPECT_EQ(t.ids(), c.stored);
  }
}

}  // namespace
