// Results fetched a block of rows at a time into bound arrays give what one SQLFetch per row and
// one SQLGetData per value gave: the same values, NULLs, row counts and failures at the same row,
// against MariaDB, the recorded SQL Server through FreeTDS and the live MS SQL server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlext.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/ConnectionString.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/MsSqlBackend.h"
#include "platform/odbc/MySqlBackend.h"
#include "platform/odbc/StatementResults.h"
#include "platform/odbc/Utf16.h"
#include "platform/odbc/ValueReader.h"
#include "tests/odbc/TwoWayReading.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace {

using ado::Variant;
using twoway::Reading;
using twoway::throughBlocks;
using twoway::valueByValue;

// Reads `sql` both ways and expects the same; returns the block reading.
Reading expectSameBothWays(odbc::ConnectionPool& pool, const std::string& sql) {
  // The block reading has to come first: it fills `columns`, and the value-by-value reading takes
  // them, so both sides are compared under the same column readings.
  std::vector<odbc::ColumnReading> columns;
  Reading blocks = throughBlocks(pool, sql, &columns);
  const Reading reference = valueByValue(pool, sql, columns);
  // These checks record a mismatch without stopping, as gtest's ASSERT macros cannot be used in a
  // function that returns a value. Callers therefore still get the block reading and check its
  // size themselves before indexing into it.
  EXPECT_EQ(blocks.rows, reference.rows) << sql;
  EXPECT_EQ(blocks.failure, reference.failure) << sql;
  return blocks;
}

// Opens a pool the way a recordset's connection string would: the ADO string is parsed into
// properties, and the backend turns those into the ODBC string for its driver. Each call makes its
// own Environment, so pools of different tests share none.
std::shared_ptr<odbc::ConnectionPool> connect(const std::shared_ptr<const odbc::Backend>& backend,
                                              const std::string& adoConnectionString) {
  const auto properties = ado::ConnectionProperties::parse(adoConnectionString);
  return odbc::ConnectionPool::connect(std::make_shared<odbc::Environment>(), backend,
                                       backend->connectionString(properties));
}

// ----- MariaDB -----

class MySqlRowBlockTest : public testing::Test {
 protected:
  MySqlRowBlockTest()
      : pool(connect(std::make_shared<odbc::MySqlBackend>(odbc::DriverSettings{}, false),
                     testsupport::mySqlConnectionString(db.name()))) {}

  // Must stay declared before `pool`: members are built in this order and the pool's initializer
  // calls db.name(). Destruction runs the other way, so the fixture lets go of its pool before the
  // database object goes.
  testsupport::ScratchDatabase db{"rows"};
  std::shared_ptr<odbc::ConnectionPool> pool;
};

TEST_F(MySqlRowBlockTest, EveryFixedSizeTypeReadsTheSameInBlocksWithItsExtremesAndNulls) {
  // Row 1 holds the low ends of the types, row 2 the high ends, row 3 NULL in all columns but the
  // key, and row 4 values in between, among them 5e-324, the smallest positive double, and a date
  // whose day is zero.
  db.run(
      "create table t (id int primary key, ti tinyint, tu tinyint unsigned, si smallint, mu mediumint unsigned,"
      " i int, bi bigint, bu bigint unsigned, f float, d double, dm decimal(65,30), ds decimal(5,2), b1 bit(1),"
      " b10 bit(10), dt date, dtm datetime(6), ts timestamp(3) null, tm time(3), y year, c char(10) character set"
      " latin1, vc varchar(40), bn binary(4), vb varbinary(8), e enum('a','bé'), st set('x','y'), u uuid);"
      "set sql_mode = '';"
      "insert into t values"
      " (1, -128, 0, -32768, 0, -2147483648, -9223372036854775808, 0, -3.40282e38, -1.7976931348623157e308,"
      "  '-99999999999999999999999999999999999.999999999999999999999999999999', -999.99, 0, b'0', '0000-00-00',"
      "  '0000-00-00 00:00:00', '1970-01-01 00:00:01', '-838:59:59.000', 1901, '', '', x'00000000', '', 'a', '',"
      "  '00000000-0000-0000-0000-000000000000'),"
      " (2, 127, 255, 32767, 16777215, 2147483647, 9223372036854775807, 18446744073709551615, 3.40282e38,"
      "  1.7976931348623157e308, '99999999999999999999999999999999999.999999999999999999999999999999', 999.99,"
      "  1, b'1111111111', '9999-12-31', '9999-12-31 23:59:59.999999', '2038-01-19 03:14:07.999', '838:59:59.999',"
      "  2155, 'zzzzzzzzzz', repeat('\xF0\x9F\x98\x80', 40), x'FFFFFFFF', x'0102030405060708', 'bé', 'x,y',"
      "  'ffffffff-ffff-ffff-ffff-ffffffffffff'),"
      " (3, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null,"
      "  null, null, null, null, null, null, null, null),"
      " (4, 0, 1, 0, 1, 0, 0, 1, 1.5e-38, 5e-324, 0, 0.5, 0, b'1', '2001-02-00', '2001-02-03 04:05:06.5',"
      "  '2001-02-03 04:05:06', '00:00:00', 0, ' a ', ' a ', x'20', x'', 'a', 'y', "
      "'6F9619FF-8B86-D011-B42D-00C04FC964FF')");
  // The two readings are separate executions compared row by row, so the order must be fixed by
  // the query.
  const Reading read = expectSameBothWays(*pool, "select * from t order by id");
  EXPECT_GT(read.rowsPerFetch, 4u) << "every column fits, so rows come many to a fetch";
  // An ASSERT, because the lines below index into the rows and would run past the end of a shorter
  // result.
  ASSERT_EQ(read.rows.size(), 4u);
  // Column 7 is `bu`. Its value is 2^64 - 1, which no signed 64-bit integer holds; the same bits
  // taken as signed would be -1.
  EXPECT_EQ(read.rows[1][7], Variant::fromUInt(18446744073709551615u));
  std::string emoji;
  for (int i = 0; i < 40; ++i) emoji += "\xF0\x9F\x98\x80";
  // Column 20 is `vc`, a varchar(40): forty characters of four bytes make 160 bytes, so a slot
  // sized at one byte a character would cut the text.
  EXPECT_EQ(read.rows[1][20], Variant::fromText(emoji)) << "four bytes a character fit the column's slot";
  EXPECT_TRUE(read.rows[2][1].isNull());
}

// Row counts around the block size: none, one, one short of a block, a block, one past it, two
// blocks and one; each row once, in order, and EOF after the last.
TEST_F(MySqlRowBlockTest, ResultsOfEveryLengthAroundTheBlockSizeGiveEachRowOnce) {
  db.run("create table n (id int primary key, label varchar(12))");
  // The block size is asked of the reader instead of being written here, so the counts below
  // follow it if it changes. The probe selects the same columns as the real query and works on the
  // empty table.
  const Reading probe = throughBlocks(*pool, "select id, label from n");
  const std::size_t block = probe.rowsPerFetch;
  // Keeps `block - 1` from wrapping round in unsigned arithmetic and makes the counts below
  // strictly increasing: a block of 100 gives 0, 1, 99, 100, 101 and 201.
  ASSERT_GT(block, 2u);
  std::size_t filled = 0;
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, block - 1, block, block + 1, 2 * block + 1}) {
    // The table only grows, so each round adds just the missing rows: going from 99 to 100 selects
    // from seq_100_to_100. Count 0 must be skipped, since a sequence from 1 to 0 runs downwards in
    // MariaDB and would insert two rows.
    if (count > filled) {
      db.run("insert into n select seq, concat('row ', seq) from seq_" + std::to_string(filled + 1) + "_to_" +
             std::to_string(count));
      filled = count;
    }
    const Reading read = expectSameBothWays(*pool, "select id, label from n order by id");
    ASSERT_EQ(read.rows.size(), count);
    for (std::size_t i = 0; i < count; ++i) {
      // Checking the id at each position catches a row repeated or dropped where two blocks meet,
      // because all later ids would be shifted.
      EXPECT_EQ(read.rows[i][0], Variant::fromInt(static_cast<std::int64_t>(i + 1)));
      EXPECT_EQ(read.rows[i][1], Variant::fromText("row " + std::to_string(i + 1)));
    }
  }
}

// Long columns (text, blob, a wide varchar) beside short ones: the result comes a row at a time,
// and a long value beyond its small buffer is read whole.
TEST_F(MySqlRowBlockTest, LongColumnsBesideBoundOnesKeepEveryValueWhateverItsLength) {
  // The lengths 4095, 4096 and 4097 lie on both sides of a power of two, and the multi-byte texts
  // are longer in bytes than in characters: 3000 two-byte characters take 6,000 bytes. Column `k`
  // comes after the long ones, to show that reading them leaves the next value right.
  db.run(
      "create table m (id int primary key, t text, v varchar(10), b longblob, w varchar(5000), k bigint);"
      "insert into m values (1, '', 'a', x'', '', 1), (2, null, null, null, null, null),"
      " (3, repeat('t', 4095), 'bb', repeat(x'01', 4096), repeat('w', 4097), 3),"
      " (4, repeat('\xC3\xA9', 3000), 'ccc', repeat(x'FF', 100000), repeat('\xF0\x9F\x98\x80', 5000), 4),"
      " (5, 'short', 'dd', x'00', 'x', 5)");
  const Reading read = expectSameBothWays(*pool, "select * from m order by id");
  EXPECT_EQ(read.rowsPerFetch, 1u);
  ASSERT_EQ(read.rows.size(), 5u);
  EXPECT_EQ(read.rows[2][1], Variant::fromText(std::string(4095, 't')));
  EXPECT_EQ(read.rows[3][3].bytes().size(), 100000u);
  // The size counts UTF-8 bytes, four to a character here, so the whole value is 20,000 bytes.
  EXPECT_EQ(read.rows[3][4].toText().size(), 5000u * 4);
  EXPECT_EQ(read.rows[3][5], Variant::fromInt(4));
  // Row 2 has NULL where row 1 has an empty text; the two must not be confused.
  EXPECT_TRUE(read.rows[1][1].isNull());
}

// Through the record set: a table read in chunks, then read again, and a procedure of several
// results, each its own block.
TEST_F(MySqlRowBlockTest, ARecordsetReadsTheSameRowsWhenOpenedAgainAndOnEachOfItsResults) {
  db.run("create table r (id int primary key, x double); insert into r select seq, seq / 4 from seq_1_to_1100");
  // Declared before the connection, so that it is destroyed after it and the provider stays
  // registered for as long as the connection lives.
  ado::provider::ScopedProvider provider{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  ado::Connection c;
  c.setConnectionString(testsupport::mySqlConnectionString(db.name()));
  c.Open();
  // Opens a new recordset, walks it to EOF and returns the row count with the sum of the second
  // column. The sum shows that the values are right as well as their number.
  const auto count = [&](const std::string& sql) {
    ado::Recordset rs;
    rs.Open(sql, c, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
    std::int64_t rows = 0;
    double sum = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++rows) sum += rs.Fields()[1].Value().toDouble();
    // At EOF a further MoveNext must throw, and not fetch again or wrap round to the start.
    EXPECT_THROW(rs.MoveNext(), ado::Error);
    return std::pair{rows, sum};
  };
  const auto first = count("select * from `r`");
  // x is seq / 4, so the sum is (1100 * 1101 / 2) / 4 = 151387.5. Quarters are exact in binary,
  // which is why the doubles can be compared with plain equality.
  EXPECT_EQ(first, (std::pair<std::int64_t, double>{1100, 1100.0 * 1101 / 8}));
  EXPECT_EQ(count("select * from `r`"), first);

  // The first result has ids 1 to 300 and the second the x of ids 1001 to 1100. They differ in row
  // count and column type, so arrays bound for the first would not suit the second.
  c.Execute("create procedure two() begin select id from r where id <= 300; select x from r where id > 1000; end");
  ado::Recordset rs;
  rs.Open("call two()", c, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdText);
  std::int64_t rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext()) ++rows;
  EXPECT_EQ(rows, 300);
  // The same recordset moves on to the second result. Without it the count below would mean
  // nothing, hence the ASSERT.
  ASSERT_TRUE(rs.NextRecordset());
  for (rows = 0; !rs.IsEOF(); rs.MoveNext()) ++rows;
  EXPECT_EQ(rows, 100);
  // After its two selects a call still ends with a status of its own, which must not show up as a
  // third recordset.
  EXPECT_FALSE(rs.NextRecordset());
}

// ----- MS SQL Server: the recorded server through FreeTDS -----

class RecordedRowBlockTest : public testing::Test {
 protected:
  // Connects to the "Shop" database of the recorded server; the test calls it after filling the
  // tables.
  std::shared_ptr<odbc::ConnectionPool> open() {
    return connect(std::make_shared<odbc::MsSqlBackend>(odbc::DriverSettings{}), wire.connectionString("Shop"));
  }

  // `wire` is constructed from `server`, so `server` must come first here and is destroyed last.
  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
};

TEST_F(RecordedRowBlockTest, EveryTypeReadsTheSameInBlocksAndLongColumnsComeARowAtATime) {
  auto table = server.database("Shop").table("Types");
  table.column("id", "int not null")
      .column("bt", "bit")
      .column("ti", "tinyint")
      .column("si", "smallint")
      .column("i", "int")
      .column("bi", "bigint")
      .column("r", "real")
      .column("f", "float")
      .column("dm", "decimal(38,10)")
      .column("m", "money")
      .column("dt", "datetime")
      .column("c", "char(5)")
      .column("n", "nvarchar(40)")
      .column("bn", "varbinary(8)")
      .column("g", "uniqueidentifier");
  // The lowest integers are written as a subtraction because 2147483648 does not fit an int, and
  // negating it would give a wider type; the 64-bit one has the same problem.
  table.row({1, true, 255, -32768, -2147483647 - 1, std::int64_t{-9223372036854775807LL - 1}, 1.5, -1e300,
             "-1234567890123456789012345678.0123456789", "-922337203685477.5808", "1753-01-01 00:00:00", "abc",
             "\xC3\xA9\xE4\xB8\xAD", ado::Bytes{0, 1, 2}, "6F9619FF-8B86-D011-B42D-00C04FC964FF"});
  table.row({2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr});
  // Enough rows to go on past the extremes and NULLs with ordinary values. `id % 256` keeps the
  // tinyint in range (id 256 gives 0), while the bigint leaves the 32-bit range at once: id 3
  // gives 3,000,000,000.
  for (int id = 3; id <= 600; ++id)
    table.row({id, id % 2 == 0, id % 256, id, id * 1000, std::int64_t{id} * 1000000000, id / 4.0, id / 3.0,
               std::to_string(id) + ".5", std::to_string(id) + ".25", "2001-02-03 04:05:06.997", "x",
               "row " + std::to_string(id), ado::Bytes{static_cast<unsigned char>(id % 256)}, nullptr});
  server.database("Shop").table("Long").column("id", "int not null").column("t", "nvarchar(max)").column("k", "int");
  auto longTable = server.database("Shop").table("Long");
  // Lengths climb from 1,000 to 20,000 characters, so the long value changes size from row to row
  // and leftovers of the row before would show.
  for (int id = 1; id <= 20; ++id) longTable.row({id, std::string(static_cast<std::size_t>(id) * 1000, 'l'), id});

  const auto pool = open();
  const Reading types = expectSameBothWays(*pool, "select * from [Types]");
  EXPECT_GT(types.rowsPerFetch, 1u);
  EXPECT_EQ(types.rows.size(), 600u);
  const Reading longs = expectSameBothWays(*pool, "select * from [Long]");
  EXPECT_EQ(longs.rowsPerFetch, 1u);
  ASSERT_EQ(longs.rows.size(), 20u);
  EXPECT_EQ(longs.rows[19][1].toText().size(), 20000u);
  // `k` stands after the long column, so it shows that the row is still read correctly beyond it.
  EXPECT_EQ(longs.rows[19][2], Variant::fromInt(20));
}

// ----- MS SQL Server: the live server -----

class LiveRowBlockTest : public testing::Test {
 protected:
  // The connection is made here and not in a constructor because GTEST_SKIP has to return before
  // anything uses the server. `database` and `pool` are then left empty and the test body does not
  // run.
  void SetUp() override {
    live = testsupport::liveMsSql();
    if (!live) GTEST_SKIP() << "no live MS SQL server";
    // The database must exist before the pool, which connects with its connection string.
    database.emplace(*live);
    pool = connect(std::make_shared<odbc::MsSqlBackend>(odbc::DriverSettings{}), database->connectionString());
  }

  ado::provider::ScopedProvider provider{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  std::optional<testsupport::LiveMsSqlServer> live;
  std::optional<testsupport::LiveMsSqlDatabase> database;
  std::shared_ptr<odbc::ConnectionPool> pool;
};

// A failure met in the middle of a block (here a division by zero at the sixth row) ends the rows
// where a fetch of one row at a time ended them, with the same error.
TEST_F(LiveRowBlockTest, AFailureInTheMiddleOfABlockEndsTheRowsWhereItHappens) {
  const std::string values = "(values (1), (2), (3), (4), (5), (6), (7), (8)) t(v)";
  // The divisor is zero at row 6, at row 1 and at row 8 in turn: inside the block, before any row
  // has been given, and at the last row.
  for (const std::string& sql :
       {"select v, 10 / (v - 6) as q from " + values, "select v, 10 / (v - 1) as q from " + values,
        "select v, 10 / (v - 8) as q from " + values}) {
    const Reading read = expectSameBothWays(*pool, sql);
    // Equal readings are not enough, since two readings that both missed the error would agree as
    // well.
    EXPECT_TRUE(read.failure.has_value()) << sql;
  }
  const Reading read = throughBlocks(*pool, "select v, 10 / (v - 6) as q from " + values);
  EXPECT_GT(read.rowsPerFetch, 8u) << "all eight rows are asked for in one fetch";
  // Rows 1 to 5 were good before the division at v = 6 failed. They must be kept, and rows 7 and 8
  // must not appear.
  EXPECT_EQ(read.rows.size(), 5u);
}

TEST_F(LiveRowBlockTest, ValuesAndRowCountsAroundTheBlockSizeAreTheSameAsValueByValue) {
  database->connection().Execute(
      "create table b (id int not null primary key, n nvarchar(20), d decimal(12,2), t datetime, g uniqueidentifier,"
      " x varbinary(4), f float, s bit)");
  // Measured on the empty table with the same columns as the later query, so the counts below sit
  // around the true block size.
  const Reading probe = throughBlocks(*pool, "select * from b");
  const std::size_t block = probe.rowsPerFetch;
  ASSERT_GT(block, 2u);
  std::size_t filled = 0;
  for (const std::size_t count : {std::size_t{0}, std::size_t{1}, block - 1, block, block + 1}) {
    // `filled` carries over between rounds, so rows are added to those already there and ids stay
    // unique.
    for (; filled < count; ++filled) {
      const std::string id = std::to_string(filled + 1);
      // Every fifth row (ids 5, 10 and so on) gets its id alone and NULL elsewhere, which mixes
      // NULLs with values inside a block. `filled % 10` keeps the seconds to one digit after the
      // 0, so id 10 gives 04:05:09.997. newid() runs at the insert, so both readings meet the same
      // stored value.
      database->connection().Execute(filled % 5 == 4 ? "insert into b (id) values (" + id + ")"
                                                     : "insert into b values (" + id + ", N'r\xC3\xA9 " + id + "', " +
                                                           id + ".25, '2001-02-03 04:05:0" +
                                                           std::to_string(filled % 10) + ".997', newid(), 0x0102, " +
                                                           id + " / 3.0, " + std::to_string(filled % 2) + ")");
    }
    const Reading read = expectSameBothWays(*pool, "select * from b order by id");
    EXPECT_EQ(read.rows.size(), count);
  }
}

// Characters beyond the first plane take two UTF-16 units each; two of them fill an nvarchar(4)
// to its last unit, which its slot holds.
TEST_F(LiveRowBlockTest, TextThatFillsItsColumnWithSurrogatePairsFitsItsSlot) {
  database->connection().Execute("create table e (id int not null primary key, s nvarchar(4))");
  // Row 1 and row 2 both fill the column's four units, yet as UTF-8 the first takes eight bytes
  // and the second four, so a size taken from the letters alone would be too small.
  database->connection().Execute(
      "insert into e values (1, N'\xF0\x9F\x98\x80\xF0\x9F\x98\x80'), (2, N'abcd'), (3, null)");
  const Reading read = expectSameBothWays(*pool, "select * from e order by id");
  // More than one row to a fetch shows that the text went through a bound slot in a block and not
  // through the row-at-a-time path for long columns.
  EXPECT_GT(read.rowsPerFetch, 1u);
  EXPECT_FALSE(read.failure.has_value());
  ASSERT_EQ(read.rows.size(), 3u);
  EXPECT_EQ(read.rows[0][1], Variant::fromText("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"));
}

}  // namespace
