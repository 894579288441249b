// Transactions on the recorded SQL Server, in process and through FreeTDS to its TDS port: which
// errors end a statement, which end the batch, what SET XACT_ABORT changes and what a rollback
// leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/ado/Connection.h"
#include "platform/odbc/Backends.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace {

using testing::ElementsAreArray;

// One scenario: batches run in turn on a single connection, with the outcome expected from them.
// ids describes the table while the connection is still open, so it includes rows of a transaction
// that has not ended.
struct Case {
  std::string name;
  std::vector<std::string> batches;
  std::vector<std::int32_t> errors;  // the first native number of each failed batch, in order
  std::vector<std::int64_t> ids;     // the rows left, by id
  std::int64_t transactionCount = 0;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Serves both as the parameter that selects the port and as the first part of the test's name, so
// it may hold only letters, digits and underscores.
const std::string overTheWire = "FreeTds";

class RecordedServerTransactionsTest : public testing::TestWithParam<std::tuple<std::string, Case>> {
 protected:
  RecordedServerTransactionsTest() {
    server.database("Shop").table("t").column("id", "int not null").column("n", "int").primaryKey("PK_t", {"id"});
  }

  ado::Connection open() {
    // Must agree with the choice of provider in use below: the connection string and the provider
    // registered for it have to speak of the same route.
    const bool viaPort = std::get<0>(GetParam()) == overTheWire;
    ado::Connection connection;
    connection.setConnectionString(viaPort ? wire.connectionString("Shop") : server.connectionString("Shop"));
    connection.Open();
    return connection;
  }

  std::vector<std::int64_t> ids() const {
    std::vector<std::int64_t> result;
    for (const auto& row : server.table("Shop", "t").rows) result.push_back(row[0].toInt64());
    return result;
  }

  testsupport::RecordedSqlServer server;
  // Declared after the server it refers to, so it is destroyed first. It exists for the in-process
  // cases too, which simply never connect to it.
  testsupport::RecordedSqlServerWire wire{server};
  ado::provider::ScopedProvider use{
      "SQLOLEDB.1", std::get<0>(GetParam()) == overTheWire ? odbc::makeMsSqlProvider({}) : server.provider()};
};

TEST_P(RecordedServerTransactionsTest, ErrorsEndTheirStatementOrTheirBatchAsOnTheServer) {
  const Case& c = std::get<1>(GetParam());
  ado::Connection connection = open();
  std::vector<std::int32_t> errors;
  for (const std::string& batch : c.batches) {
    try {
      connection.Execute(batch);
    } catch (const ado::Error&) {
      // The loop goes on after a failure, since later batches show what state the error left the
      // session in. A failure without a provider error is noted as -1.
      errors.push_back(connection.Errors().empty() ? -1 : connection.Errors()[0].NativeError);
    }
  }
  EXPECT_THAT(errors, ElementsAreArray(c.errors));
  EXPECT_THAT(ids(), ElementsAreArray(c.ids));
  // Has to run on the same connection, because the count belongs to the session.
  ado::Recordset count = connection.Execute("select @@trancount");
  EXPECT_EQ(count.Fields()[0].Value().toInt64(), c.transactionCount);
  count.Close();
  connection.Close();
  // The port ends its side of the connection when it reads the end of the stream.
  for (int i = 0; i < 500 && server.openConnections() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  // With a transaction still open, closing the connection rolls it back. In the cases that end
  // this way the rows all came from that transaction, so nothing may remain; otherwise the rows
  // stay as they were. The wait above gives the port up to a second to notice.
  const std::vector<std::int64_t> kept = c.transactionCount > 0 ? std::vector<std::int64_t>{} : c.ids;
  EXPECT_THAT(ids(), ElementsAreArray(kept)) << "an open transaction ends with its connection";
}

const std::string insert1 = "INSERT INTO [t] ([id], [n])  VALUES(1, 1)";
const std::string insert2 = "INSERT INTO [t] ([id], [n])  VALUES(2, 2)";
// The text cannot be converted to the int column, which ends the whole batch, unlike a duplicate
// key.
const std::string badValue = "INSERT INTO [t] ([id], [n])  VALUES(3, 'x')";

// These strings are built from the constants above, which must therefore be defined earlier in the
// file. For example, two begins and one commit leave a count of 1: row 1 is visible while the
// connection is open and gone once it closes. With XACT_ABORT on, a duplicate ends the batch, so
// insert2 never runs; without a transaction the first insert has already been kept.
const Case cases[] = {
    {"DuplicateEndsTheStatementOnly",
     {"begin tran;" + insert1 + ";" + insert1 + ";" + insert2 + ";commit"},
     {2627},
     {1, 2}},
    {"NullEndsTheStatementOnly",
     {"BEGIN TRANSACTION;" + insert1 + ";INSERT INTO [t] ([id]) VALUES(NULL);" + insert2 + ";COMMIT TRANSACTION"},
     {515},
     {1, 2}},
    {"ConversionEndsTheBatchAndItsTransaction", {"begin tran;" + insert1 + ";" + badValue + ";" + insert2}, {245}, {}},
    {"XactAbortMakesADuplicateEndTheTransaction",
     {"set xact_abort on;begin tran;" + insert1 + ";" + insert1 + ";" + insert2 + ";commit"},
     {2627},
     {}},
    {"XactAbortWithoutTransactionKeepsWhatRanBefore",
     {"set xact_abort on;" + insert1 + ";" + insert1 + ";" + insert2},
     {2627},
     {1}},
    {"XactAbortOffAgain",
     {"set xact_abort on", "SET XACT_ABORT OFF;" + insert1 + ";" + insert1 + ";" + insert2},
     {2627},
     {1, 2}},
    {"RollbackUndoesTheRows", {insert2, "begin tran;" + insert1, "select * from [t]", "rollback"}, {}, {2}},
    {"ATransactionOutlivesItsBatch", {"begin tran;" + insert1, insert2}, {}, {1, 2}, 1},
    {"NestedTransactionsCommitAtTheOutermost", {"begin tran;begin tran;" + insert1 + ";commit"}, {}, {1}, 1},
    {"ARollbackEndsEveryLevel",
     {"begin tran;begin tran;" + insert1 + ";rollback tran", "IF @@TRANCOUNT > 0 COMMIT"},
     {},
     {}},
    {"CommitWithoutBegin", {"commit", "rollback transaction"}, {3902, 3903}, {}},
};

// Runs each case by both routes, 22 tests in all, with names such as InProcess_CommitWithoutBegin.
INSTANTIATE_TEST_SUITE_P(Cases, RecordedServerTransactionsTest,
                         testing::Combine(testing::Values(std::string("InProcess"), overTheWire),
                                          testing::ValuesIn(cases)),
                         [](const auto& test) { return std::get<0>(test.param) + "_" + std::get<1>(test.param).name; });

}  // namespace
