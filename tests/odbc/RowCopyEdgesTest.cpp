// Edges of reading results in blocks and of writing rows in growing batches, against the real
// MariaDB server: a block read gives what one SQLFetch per row and one SQLGetData per value gave,
// a batch takes memory by its values rather than by its longest value times its rows, and rows
// refused in the larger batches are reported each for itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlext.h>
#include <sys/resource.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/MsSqlBackend.h"
#include "platform/odbc/MySqlBackend.h"
#include "platform/odbc/StatementResults.h"
#include "platform/odbc/Utf16.h"
#include "platform/odbc/ValueReader.h"
#include "tests/odbc/MySqlFixture.h"
#include "tests/odbc/TwoWayReading.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace {

using ado::Variant;
using twoway::Reading;
using twoway::Rows;
using twoway::throughBlocks;
using twoway::valueByValue;

class RowCopyEdgesTest : public testsupport::MySqlTest {
 protected:
  std::shared_ptr<odbc::ConnectionPool> openPool() {
    const auto backend = std::make_shared<odbc::MySqlBackend>(odbc::DriverSettings{}, false);
    const auto properties = ado::ConnectionProperties::parse(testsupport::mySqlConnectionString(db.name()));
    return odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend,
                                         backend->connectionString(properties));
  }

  Rows expectSameBothWays(odbc::ConnectionPool& pool, const std::string& sql) {
    std::vector<odbc::ColumnReading> columns;
    const Reading blocks = throughBlocks(pool, sql, &columns);
    const Reading reference = valueByValue(pool, sql, columns);
    EXPECT_EQ(blocks.failure, reference.failure) << sql;
    EXPECT_EQ(blocks.rows, reference.rows) << sql;
    EXPECT_FALSE(reference.failure.has_value()) << sql << " " << reference.failure->second;
    return blocks.rows;
  }
};

// Texts at their column's byte limit (a tinytext of 255 one-byte characters, whose size the server
// gives in characters of the result's character set), computed columns, session variables longer
// than their global values, and a result of a prepared statement.
TEST_F(RowCopyEdgesTest, TextsAtTheirByteLimitComputedColumnsAndPreparedResultsReadAsValueByValue) {
  db.run(
      "create table p (id int primary key, tt tinytext, tl tinytext character set latin1, t3 tinytext character set "
      "utf8mb3, c char(255), v3 varchar(10) character set utf8mb3, vb varbinary(255), e enum('a','\xC3\xA9\xC3\xA9'),"
      " s set('\xF0\x9F\x98\x80', 'b'));"
      "insert into p values (1, repeat('a', 255), repeat('\xC3\xA9', 255), repeat('a', 255),"
      " repeat('\xF0\x9F\x98\x80', 255), repeat('\xE2\x82\xAC', 10), repeat(x'00', 255), '\xC3\xA9\xC3\xA9',"
      " '\xF0\x9F\x98\x80,b'), (2, '', '', '', '', '', '', 'a', '')");
  const auto pool = openPool();
  expectSameBothWays(*pool, "select * from p order by id");
  expectSameBothWays(*pool,
                     "select id, concat(tt, tl), replace(convert(v3 using utf8mb4), '\xE2\x82\xAC', "
                     "'\xF0\x9F\x98\x80\xF0\x9F\x98\x80'), "
                     "hex(c), upper(tl), lower(c), group_concat(tt), date_format('2001-02-03', '%W %M') from p group "
                     "by id order by id");
  pool->run(
      "set session sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION,"
      "ANSI_QUOTES,PIPES_AS_CONCAT,IGNORE_SPACE,NO_AUTO_VALUE_ON_ZERO,ONLY_FULL_GROUP_BY'");
  pool->run("set lc_time_names = 'ru_RU'");
  const Rows variables =
      expectSameBothWays(*pool,
                         "select @@session.sql_mode, @@global.sql_mode, @@session.character_set_client, "
                         "dayname('2001-02-04'), monthname('2001-09-01'), @@version_comment, @@hostname, "
                         "@@session.time_zone");
  ASSERT_EQ(variables.size(), 1u);
  EXPECT_THAT(variables[0][0].toText(), testing::HasSubstr("ONLY_FULL_GROUP_BY"));
  // Parameters make it a server-side prepared statement.
  std::vector<odbc::ColumnReading> columns;
  const Reading prepared =
      throughBlocks(*pool, "select * from p where id >= ? order by id", &columns, {Variant::fromInt(1)});
  std::vector<odbc::ColumnReading> columns2;
  const Reading plain = throughBlocks(*pool, "select * from p where id >= 1 order by id", &columns2);
  EXPECT_EQ(prepared.failure, plain.failure);
  EXPECT_EQ(prepared.rows, plain.rows);
  EXPECT_FALSE(prepared.failure.has_value());
}

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Rows of short values with now and then a long one: a batch's arrays hold every row in a slot as
// wide as the batch's longest value, so the memory of a batch grows with its rows times that
// value, whatever the byte limit of a statement says.
TEST_F(RowCopyEdgesTest, ABatchOfShortValuesWithALongOneNowAndThenTakesMemoryByItsValues) {
  db.run(
      "create table w (id int primary key, a varbinary(8000), b varbinary(8000), c varbinary(8000), d "
      "varbinary(8000)) engine=InnoDB");
  ado::Connection connection = connect();
  ado::Recordset rows;
  rows.Open("`w`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  const long before = peakKilobytes();
  for (int id = 1; id <= 16000; ++id) {
    rows.AddNew();
    rows.Fields()["id"].setValue(Variant::fromInt(id));
    const ado::Bytes bytes(id % 1000 == 0 ? 8000 : 4, static_cast<unsigned char>(id % 256));
    for (const char* field : {"a", "b", "c", "d"}) rows.Fields()[field].setValue(Variant::fromBytes(bytes));
    rows.Update();
  }
  rows.Close();
  const long grown = peakKilobytes() - before;
  EXPECT_EQ(db.run("select count(*), sum(length(a)) from w"), "16000\t" + std::to_string(16 * 8000 + 15984 * 4) + "\n");
  // 1,000-row batches: 32 MB; 8,000-row batches: 285 MB.
  EXPECT_LT(grown, 64 * 1024) << "the peak grew by " << grown << " KB";
}

// Duplicates at the first and last rows of the grown statements (1,000, 2,000, 4,000, 8,000 rows;
// each failure starts again at 1,000) and on neighbouring rows: each reported for itself, in
// order, and every other row stored once.
TEST_F(RowCopyEdgesTest, RowsRefusedInGrownBatchesAreReportedInOrderAndTheOthersStored) {
  db.run("create table g (id int primary key, v varchar(20), n int, constraint n_ok check (n >= 0)) engine=InnoDB");
  const std::vector<int> existing = {3001, 5000, 7000, 7001, 11000, 14999, 15000};
  for (int id : existing) db.run("insert into g values (" + std::to_string(id) + ", 'old', 0)");
  ado::Connection connection = connect();
  ado::Recordset rows;
  rows.Open("`g`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  std::vector<std::string> reports;
  const auto attempt = [&](auto&& operation) {
    try {
      operation();
    } catch (const ado::Error&) {
      reports.push_back(connection.Errors().at(0).Description);
    }
  };
  for (int id = 1; id <= 16000; ++id) {
    rows.AddNew();
    rows.Fields()["id"].setValue(Variant::fromInt(id));
    rows.Fields()["v"].setValue(Variant::fromText("row " + std::to_string(id)));
    rows.Fields()["n"].setValue(Variant::fromInt(id));
    attempt([&] { rows.Update(); });
  }
  while (rows.IsOpen()) attempt([&] { rows.Close(); });
  std::vector<std::string> expected;
  for (int id : existing) expected.push_back("Duplicate entry '" + std::to_string(id) + "' for key 'PRIMARY'");
  EXPECT_THAT(reports, testing::ElementsAreArray(expected));
  EXPECT_EQ(db.run("select count(*), sum(id), sum(v = concat('row ', id)) from g where v <> 'old'"),
            std::to_string(16000 - existing.size()) + "\t" +
                std::to_string(16000LL * 16001 / 2 - 3001 - 5000 - 7000 - 7001 - 11000 - 14999 - 15000) + "\t" +
                std::to_string(16000 - existing.size()) + "\n");
}

// Values that fill their columns to the last unit or byte (nvarchar(4000) of 4,000 units, half of
// them as surrogate pairs, varbinary(8000) of zero bytes, nchar full of two-byte characters): each
// fits its slot and reads as value by value.
TEST(RecordedRowCopyEdgesTest, ValuesThatFillTheirColumnsReadAsValueByValue) {
  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
  auto table = server.database("Shop").table("Wide");
  table.column("id", "int not null")
      .column("n", "nvarchar(4000)")
      .column("c", "nchar(10)")
      .column("v", "varchar(100)")
      .column("b", "varbinary(8000)")
      .column("bn", "binary(16)")
      .column("d", "decimal(38,0)");
  std::string emoji;
  for (int i = 0; i < 2000; ++i) emoji += "\xF0\x9F\x98\x80";
  table.row({1, std::string(4000, 'x'), "abcdefghij", std::string(100, 'v'), ado::Bytes(8000, 0), ado::Bytes(16, 0),
             "-99999999999999999999999999999999999999"});
  table.row({2, emoji, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
             std::string(100, '\xE9'), ado::Bytes{}, ado::Bytes(16, 0xFF), "99999999999999999999999999999999999999"});
  table.row({3, "", "", "", ado::Bytes{}, ado::Bytes(16, 1), "0"});
  const auto backend = std::make_shared<odbc::MsSqlBackend>(odbc::DriverSettings{});
  const auto properties = ado::ConnectionProperties::parse(wire.connectionString("Shop"));
  const auto pool = odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend,
                                                  backend->connectionString(properties));
  std::vector<odbc::ColumnReading> columns;
  const Reading blocks = throughBlocks(*pool, "select * from [Wide]", &columns);
  const Reading reference = valueByValue(*pool, "select * from [Wide]", columns);
  EXPECT_EQ(blocks.failure, reference.failure);
  EXPECT_EQ(blocks.rows, reference.rows);
  EXPECT_FALSE(reference.failure.has_value());
  ASSERT_EQ(blocks.rows.size(), 3u);
  EXPECT_EQ(blocks.rows[0][1].toText().size(), 4000u);
  EXPECT_EQ(blocks.rows[1][1].toText(), emoji);
  EXPECT_EQ(blocks.rows[0][4].bytes().size(), 8000u);
}
// A batch whose later statement fails: the rows of the first result are read to their end as one
// fetch per row read them, and the failure comes when the later statement's result is asked for.
// (After a block of fewer rows than asked, FreeTDS has read past the result's end, and a further
// SQLFetch gives the next statement's error; SQLMoreResults gives it in its place.)
TEST(LiveRowCopyEdgesTest, AFailureOfALaterStatementComesWithThatStatementNotAtTheEndOfTheRowsBefore) {
  const auto live = testsupport::liveMsSql();
  if (!live) GTEST_SKIP() << "no live MS SQL server";
  ado::provider::ScopedProvider provider{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  testsupport::LiveMsSqlDatabase database(*live);
  const auto backend = std::make_shared<odbc::MsSqlBackend>(odbc::DriverSettings{});
  const auto properties = ado::ConnectionProperties::parse(database.connectionString());
  const auto pool = odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend,
                                                  backend->connectionString(properties));
  const std::string values = "(values (1), (2), (3), (4), (5), (6), (7)) t(v)";
  for (const std::string& sql :
       {"select v from " + values + "; select 1 / 0", "select v from " + values + "; select 2 as w; select 1 / 0"}) {
    SCOPED_TRACE(sql);
    std::vector<odbc::ColumnReading> columns;
    const Reading blocks = throughBlocks(*pool, sql, &columns);
    const Reading reference = valueByValue(*pool, sql, columns);
    EXPECT_FALSE(reference.failure.has_value());
    EXPECT_EQ(blocks.failure, reference.failure);
    EXPECT_EQ(blocks.rows, reference.rows);

    auto results = pool->query(sql);
    std::vector<Variant> row;
    std::size_t rows = 0;
    std::optional<std::string> failure;
    bool whileReadingRows = false;
    try {
      do {
        whileReadingRows = true;
        while (results->fetch(row)) ++rows;
        whileReadingRows = false;
      } while (results->nextResult());
    } catch (const ado::Error& e) {
      failure = e.Description();
    }
    EXPECT_EQ(rows, sql.find("select 2") == std::string::npos ? 7u : 8u);
    EXPECT_FALSE(whileReadingRows) << "the failure comes when the next result is asked for";
    EXPECT_TRUE(failure.has_value()) << "the division by zero is reported";
  }
}

}  // namespace
