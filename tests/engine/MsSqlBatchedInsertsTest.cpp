// Rows sent to MS SQL Server several to a batch: the rows stored, the rows settled and the failure
// that ends the copy are those of the same rows sent one at a time, on the recorded server (in
// process and through FreeTDS) and on the live server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <regex>

#include "engine/ErrorEntries.h"
#include "engine/mysql_to_mssql/BatchedInserts.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Connection.h"
#include "platform/odbc/Backends.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace {

using Ids = std::vector<std::int64_t>;

constexpr std::int64_t existing = 100000;  // the key the destination holds before the copy

struct Case {
  std::string name;
  bool identity = false;
  std::int16_t mode = engine::ConvertModeMerge;
  std::vector<std::string> values;  // each row's values list for ([id], [v])
  std::size_t rowsDone = 0;         // rows written or passed over before the copy ends or completes
  bool ends = false;
  Ids stored;
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// `count` rows with the ids 1 .. count, except that the rows at `duplicates` (0-based) take the
// key the destination holds already.
std::vector<std::string> manyRows(std::int64_t count, const std::vector<std::int64_t>& duplicates) {
  std::vector<std::string> rows;
  for (std::int64_t i = 0; i < count; ++i) {
    const bool duplicate = std::find(duplicates.begin(), duplicates.end(), i) != duplicates.end();
    rows.push_back(std::to_string(duplicate ? existing : i + 1) + ", " + std::to_string(i));
  }
  return rows;
}

Ids idsUpTo(std::int64_t count, const std::vector<std::int64_t>& without) {
  Ids ids;
  for (std::int64_t id = 1; id <= count; ++id)
    if (std::find(without.begin(), without.end(), id - 1) == without.end()) ids.push_back(id);
  ids.push_back(existing);
  return ids;
}

const std::int16_t merge = engine::ConvertModeMerge;
const std::int16_t overwrite = engine::ConvertModeOverwrite;

const Case cases[] = {
    {"AllWritten", false, overwrite, {"1, 1", "2, 2", "3, 3"}, 3, false, {1, 2, 3, existing}},
    {"DuplicateFirstPassedOverInMerge", false, merge, {"100000, 1", "1, 1", "2, 2"}, 3, false, {1, 2, existing}},
    {"DuplicateFirstEndsOverwrite", false, overwrite, {"100000, 1", "1, 1", "2, 2"}, 0, true, {existing}},
    {"DuplicateInTheMiddleEndsOverwrite", false, overwrite, {"1, 1", "100000, 2", "2, 2"}, 1, true, {1, existing}},
    {"DuplicateLastPassedOverInMerge", false, merge, {"1, 1", "2, 2", "100000, 3"}, 3, false, {1, 2, existing}},
    {"DuplicateLastEndsOverwrite", false, overwrite, {"1, 1", "2, 2", "100000, 3"}, 2, true, {1, 2, existing}},
    {"SeveralDuplicatesPassedOverInMerge",
     false,
     merge,
     {"100000, 1", "1, 1", "1, 2", "2, 2", "100000, 3", "3, 3"},
     6,
     false,
     {1, 2, 3, existing}},
    {"AnUnconvertibleValueEndsMergeToo", false, merge, {"1, 1", "2, N'abc'", "3, 3"}, 1, true, {1, existing}},
    {"AnEmptyValueEndsTheCopy", false, merge, {"1, 1", "2, ", "3, 3"}, 1, true, {1, existing}},
    {"IdentityDuplicatePassedOverInMerge", true, merge, {"1, 1", "100000, 2", "2, 2"}, 3, false, {1, 2, existing}},
    {"IdentityUnconvertibleValueEnds", true, overwrite, {"1, 1", "2, 2", "3, N'abc'"}, 2, true, {1, 2, existing}},
    {"DuplicatesAcrossBatchesInMerge", false, merge, manyRows(1200, {0, 499, 500, 1199}), 1200, false,
     idsUpTo(1200, {0, 499, 500, 1199})},
    {"DuplicateInALaterBatchEndsOverwrite", true, overwrite, manyRows(1200, {700}), 700, true, idsUpTo(700, {})},
};

struct Outcome {
  std::size_t rowsDone = 0;
  std::optional<std::string> ending;  // number, native number and description of the failure
  Ids stored;
  bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* out) {
  *out << o.rowsDone << " rows done, ending " << o.ending.value_or("none") << ", " << o.stored.size() << " stored";
}

enum class Server { InProcess, FreeTds, Live };

class MsSqlBatchedInserts : public testing::TestWithParam<std::tuple<Server, Case>> {
 protected:
  void SetUp() override {
    const Server kind = std::get<0>(GetParam());
    if (kind == Server::Live) {
      const auto server = testsupport::liveMsSql();
      if (!server) GTEST_SKIP() << "no live MS SQL server";
      provider_.emplace("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
      live_ = std::make_unique<testsupport::LiveMsSqlDatabase>(*server);
      connection_ = live_->connection();
      return;
    }
    recorded_.database("Dest");
    if (kind == Server::FreeTds) {
      wire_ = std::make_unique<testsupport::RecordedSqlServerWire>(recorded_);
      provider_.emplace("SQLOLEDB.1", odbc::makeMsSqlProvider({}));
    } else {
      provider_.emplace("SQLOLEDB.1", recorded_.provider());
    }
    connection_.setConnectionString(wire_ ? wire_->connectionString("Dest") : recorded_.connectionString("Dest"));
    connection_.Open();
  }

  const Case& testCase() const { return std::get<1>(GetParam()); }

  // The case's rows into a new table [t], as one BatchedInserts or one per row.
  Outcome copy(bool batched) {
    const Case& c = testCase();
    connection_.Execute("CREATE TABLE [t] ([id] int " + std::string(c.identity ? "IDENTITY " : "") +
                        "NOT NULL PRIMARY KEY, [v] int NULL)");
    insertExisting();
    Outcome outcome;
    const auto passesOver = [&](const ado::Error& refused) {
      const std::int32_t native = engine::errorEntry(refused).NativeError;
      return c.mode == merge && (native == 2627 || native == 2601);
    };
    const auto rowDone = [&] { ++outcome.rowsDone; };
    std::optional<engine::mysql_to_mssql::BatchedInserts> inserts;
    try {
      for (const std::string& values : c.values) {
        if (!batched || !inserts) inserts.emplace(connection_, "[t]", c.identity, passesOver, rowDone);
        inserts->add("INSERT INTO [t] ([id], [v])  VALUES(" + values + ")");
        if (!batched) inserts->flush();
      }
      inserts->flush();
    } catch (const ado::Error& failure) {
      const ado::ErrorEntry entry = engine::errorEntry(failure);
      // Each run's table has a key of its own, named by the server.
      const std::string description =
          std::regex_replace(entry.Description, std::regex("constraint '[^']*'"), "constraint");
      outcome.ending = std::to_string(entry.Number) + " " + std::to_string(entry.NativeError) + " " + description;
    }
    outcome.stored = storedIds();
    expectSessionAsBefore();
    connection_.Execute("DROP TABLE [t]");
    return outcome;
  }

  void insertExisting() {
    const Case& c = testCase();
    const std::string row = "INSERT INTO [t] ([id], [v]) VALUES(" + std::to_string(existing) + ", 0)";
    connection_.Execute(c.identity ? "set identity_insert [t] On;" + row + ";set identity_insert [t] Off" : row);
  }

  Ids storedIds(const std::string& table = "[t]") {
    Ids ids;
    ado::Recordset rows = connection_.Execute("SELECT [id] FROM " + table);
    for (; !rows.IsEOF(); rows.MoveNext()) ids.push_back(rows.Fields()[0].Value().toInt64());
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  // No transaction left open, XACT_ABORT off (a duplicate ends only its own statement) and
  // identity insertion off (another table may switch it on).
  void expectSessionAsBefore() {
    {
      ado::Recordset count = connection_.Execute("SELECT @@TRANCOUNT");
      EXPECT_EQ(count.Fields()[0].Value().toInt64(), 0);
    }
    connection_.Execute("CREATE TABLE [x] ([id] int NOT NULL PRIMARY KEY)");
    connection_.Execute("INSERT INTO [x] ([id]) VALUES(1)");
    EXPECT_THROW(connection_.Execute("INSERT INTO [x] ([id]) VALUES(1);INSERT INTO [x] ([id]) VALUES(2)"), ado::Error);
    EXPECT_THAT(storedIds("[x]"), testing::ElementsAre(1, 2)) << "XACT_ABORT left on";
    connection_.Execute("DROP TABLE [x]");
    if (testCase().identity) {
      connection_.Execute("CREATE TABLE [w] ([id] int IDENTITY NOT NULL, [v] int NULL)");
      EXPECT_NO_THROW(connection_.Execute("set identity_insert [w] On;set identity_insert [w] Off"));
      connection_.Execute("DROP TABLE [w]");
    }
  }

  testsupport::RecordedSqlServer recorded_;
  std::unique_ptr<testsupport::RecordedSqlServerWire> wire_;
  std::optional<ado::provider::ScopedProvider> provider_;
  std::unique_ptr<testsupport::LiveMsSqlDatabase> live_;
  ado::Connection connection_;
};

TEST_P(MsSqlBatchedInserts, StoreSettleAndEndAsRowByRow) {
  const Case& c = testCase();
  const Outcome alone = copy(false);
  const Outcome batched = copy(true);
  EXPECT_EQ(batched, alone);
  EXPECT_EQ(batched.rowsDone, c.rowsDone);
  EXPECT_EQ(batched.ending.has_value(), c.ends) << batched.ending.value_or("");
  EXPECT_THAT(batched.stored, testing::ElementsAreArray(c.stored));
}

// What reaches the server: the good rows in one batch, and after a failed batch its rows one by
// one, each identity row switched on and off around it.
TEST(MsSqlBatchedInsertsStatements, AFailedBatchIsUndoneAndSentAgainRowByRow) {
  testsupport::RecordedSqlServer server;
  server.database("Dest")
      .table("t")
      .column("id", "int identity")
      .column("v", "int")
      .primaryKey("PK_t", {"id"})
      .row({existing, 0});
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  ado::Connection connection;
  connection.setConnectionString(server.connectionString("Dest"));
  connection.Open();
  std::vector<std::string> settled;
  engine::mysql_to_mssql::BatchedInserts inserts(
      connection, "[t]", true, [](const ado::Error&) { return true; }, [&] { settled.push_back("row"); });
  inserts.add("INSERT INTO [t] ([id], [v])  VALUES(1, 1)");
  inserts.add("INSERT INTO [t] ([id], [v])  VALUES(100000, 2)");
  inserts.flush();
  inserts.add("INSERT INTO [t] ([id], [v])  VALUES(2, 2)");
  inserts.add("INSERT INTO [t] ([id], [v])  VALUES(3, 3)");
  inserts.flush();
  inserts.add("INSERT INTO [t] ([id], [v])  VALUES(4, 4)");
  inserts.flush();
  EXPECT_EQ(settled.size(), 5u);
  EXPECT_THAT(
      server.statements(),
      testing::ElementsAre(
          "SET XACT_ABORT ON;set identity_insert [t] On;BEGIN TRANSACTION;INSERT INTO [t] "
          "([id], [v])  VALUES(1, 1);INSERT INTO [t] ([id], [v])  VALUES(100000, 2);set "
          "identity_insert [t] Off;SET XACT_ABORT OFF;COMMIT TRANSACTION;SELECT @@TRANCOUNT",
          "IF @@TRANCOUNT > 0 ROLLBACK TRANSACTION;SET XACT_ABORT OFF",
          "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(1, 1)", "set identity_insert [t] Off;",
          "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(100000, 2)", "set identity_insert [t] Off;",
          "SET XACT_ABORT ON;set identity_insert [t] On;BEGIN TRANSACTION;INSERT INTO [t] "
          "([id], [v])  VALUES(2, 2);INSERT INTO [t] ([id], [v])  VALUES(3, 3);set "
          "identity_insert [t] Off;SET XACT_ABORT OFF;COMMIT TRANSACTION;SELECT @@TRANCOUNT",
          // One row alone goes as it always has.
          "set identity_insert [t] On;INSERT INTO [t] ([id], [v])  VALUES(4, 4)", "set identity_insert [t] Off;"));
}

// The recorded server with an empty table [t], a connection to it and a
// BatchedInserts that passes over every refusal and counts the rows done.
struct RecordedDestination {
  RecordedDestination() {
    server.database("Dest").table("t").column("id", "int not null").column("v", "int").primaryKey("PK_t", {"id"});
    connection.setConnectionString(server.connectionString("Dest"));
    connection.Open();
  }
  Ids stored() const {
    Ids ids;
    for (const auto& row : server.table("Dest", "t").rows) ids.push_back(row[0].toInt64());
    std::sort(ids.begin(), ids.end());
    return ids;
  }

  testsupport::RecordedSqlServer server;
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  ado::Connection connection;
  std::size_t rowsDone = 0;
  engine::mysql_to_mssql::BatchedInserts inserts{connection, "[t]", false, [](const ado::Error&) { return true; },
                                                 [this] { ++rowsDone; }};
};

// A batch whose failure went missing on the way (no error, and no count after the commit) is
// taken as failed: its rows are sent again and every one of them stored.
TEST(MsSqlBatchedInsertsStatements, ABatchThatEndsWithoutItsCountIsSentAgain) {
  RecordedDestination destination;
  destination.server.acceptStatements("SET XACT_ABORT ON;");
  for (const std::string& values : manyRows(3, {}))
    destination.inserts.add("INSERT INTO [t] ([id], [v])  VALUES(" + values + ")");
  destination.inserts.flush();
  EXPECT_EQ(destination.rowsDone, 3u);
  EXPECT_THAT(destination.stored(), testing::ElementsAre(1, 2, 3));
  EXPECT_EQ(destination.server.statements().size(), 5u);
}

// The connection lost in a batch: the rows of the batches before stay, the failure ends the copy
// at the batch's first row, and no later row is written.
TEST(MsSqlBatchedInsertsStatements, ALostConnectionEndsTheCopyAtTheFailedBatch) {
  RecordedDestination destination;
  for (const char* pattern : {"VALUES(501, ", "IF @@TRANCOUNT"}) {
    destination.server.fail({.pattern = pattern,
                             .number = ado::errc::Unspecified,
                             .nativeError = 0,
                             .description = "[FreeTDS][SQL Server]Communication link failure",
                             .sqlState = "08S01"});
  }
  const std::vector<std::string> rows = manyRows(1200, {});
  std::optional<ado::Error> ending;
  try {
    for (const std::string& values : rows)
      destination.inserts.add("INSERT INTO [t] ([id], [v])  VALUES(" + values + ")");
    destination.inserts.flush();
  } catch (const ado::Error& failure) {
    ending = failure;
  }
  ASSERT_TRUE(ending.has_value());
  EXPECT_EQ(engine::errorEntry(*ending).Description, "[FreeTDS][SQL Server]Communication link failure");
  EXPECT_EQ(destination.rowsDone, 500u);
  Ids before = idsUpTo(500, {});
  before.pop_back();  // the table holds no other key
  EXPECT_THAT(destination.stored(), testing::ElementsAreArray(before));
}

std::string serverName(Server server) {
  switch (server) {
    case Server::InProcess:
      return "InProcess";
    case Server::FreeTds:
      return "FreeTds";
    case Server::Live:
      return "Live";
  }
  return "";
}

INSTANTIATE_TEST_SUITE_P(Cases, MsSqlBatchedInserts,
                         testing::Combine(testing::Values(Server::InProcess, Server::FreeTds, Server::Live),
                                          testing::ValuesIn(cases)),
                         [](const auto& test) {
                           return serverName(std::get<0>(test.param)) + "_" + std::get<1>(test.param).name;
                         });

}  // namespace
