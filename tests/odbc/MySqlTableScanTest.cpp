/*
 * Checks the reading of whole tables in chunks, from recognising a suitable statement to returning
 * the rows. The first test needs no server: it feeds statements to the recogniser and compares the
 * table and columns found. The fixture then fills tables larger than one chunk under many kinds of
 * key, and its tests compare the rows read with the sequence numbers stored in them. A missing or
 * repeated row at a chunk boundary shows up as a gap or duplicate in those numbers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/odbc/MySqlTableScan.h"
#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;

// An empty column list stands for the star, and no value means the statement is not a plain table
// read. Spaces are optional around quoted names, and a doubled backquote inside one stands for a
// single backquote. Conditions, aliases, qualified names, expressions and even a trailing
// semicolon rule a statement out, as does "fromage", where the keyword must end at a word
// boundary.
TEST(MySqlSelectAll, OnlyAWholeTableIsReadInChunks) {
  struct Case {
    const char* statement;
    std::optional<odbc::SelectedTable> selected;
  };
  using Columns = std::vector<std::string>;
  for (const Case& c : {Case{"select * from `t`", {{"t", {}}}}, Case{"  SELECT  *  FROM  `a``b c`  ", {{"a`b c", {}}}},
                        Case{"select * from orders", {{"orders", {}}}}, Case{"select *from`t`", {{"t", {}}}},
                        Case{"select `id`, `a``b` ,c from `t`", {{"t", Columns{"id", "a`b", "c"}}}},
                        Case{"select id from t", {{"t", Columns{"id"}}}},
                        Case{"select * from t where id > 1", std::nullopt}, Case{"select * fromage", std::nullopt},
                        Case{"select * from `a` `b`", std::nullopt}, Case{"select * from t;", std::nullopt},
                        Case{"select * from db.t", std::nullopt}, Case{"select id, from t", std::nullopt},
                        Case{"select count(*) from t", std::nullopt}, Case{"select `id` `x` from t", std::nullopt}}) {
    EXPECT_EQ(odbc::selectedTable(c.statement), c.selected) << c.statement;
  }
}

class MySqlTableScanTest : public testsupport::MySqlTest {
 protected:
  // The seq_1_to_N tables are MariaDB's built-in sequences, giving the numbers 1 to N. In by_pair
  // the first key column takes just three values, A, B and C, with 700 rows each, so the second
  // column is needed to tell rows apart. The secret column of hidden is invisible, so a star
  // select leaves it out.
  MySqlTableScanTest()
      : MySqlTest(
            "create table by_id (id int primary key, v varchar(10));"
            "insert into by_id select seq, concat('v', seq) from seq_1_to_2500;"
            "create table by_pair (a varchar(5) not null, b int not null, n int, unique key (a, b));"
            "insert into by_pair select char(65 + seq % 3), seq, seq from seq_1_to_2100;"
            "create table no_key (n int);"
            "insert into no_key select seq from seq_1_to_2300;"
            "create view odd as select * from by_id where id % 2 = 1;"
            // Keys of every kind the scan meets, each over more rows than one chunk holds; n is
            // the row's number.
            "create table by_enum (status enum('new','paid','cancelled') not null, id int not null, n int,"
            " primary key (status, id));"
            "insert into by_enum select elt(seq % 3 + 1, 'new', 'paid', 'cancelled'), seq, seq from seq_1_to_1800;"
            "create table by_reversed_enum (k enum('b','a') not null, id int not null, n int, primary key (k, id));"
            "insert into by_reversed_enum select if(seq % 2, 'a', 'b'), seq, seq from seq_1_to_1600;"
            "create table by_set (s set('x','y','z') not null, id int not null, n int, primary key (s, id));"
            "insert into by_set select elt(seq % 4 + 1, 'x', 'y', 'x,z', ''), seq, seq from seq_1_to_1700;"
            "create table by_bit (b bit(16) primary key, n int);"
            "insert into by_bit select seq, seq from seq_1_to_2300;"
            "create table by_micro (t datetime(6) primary key, n int);"
            "insert into by_micro select timestamp'2024-05-06 07:08:09' + interval seq microsecond, seq"
            " from seq_1_to_1500;"
            "create table by_stamp (t timestamp(6) not null primary key, n int);"
            "insert into by_stamp select timestamp'2024-05-06 07:08:09' + interval seq second, seq"
            " from seq_1_to_1500;"
            "create table by_decimal (d decimal(30,0) primary key, n int);"
            "insert into by_decimal select 1000000000000000000000000 + seq, seq from seq_1_to_1500;"
            "create table by_bytes (b varbinary(8) primary key, n int);"
            "insert into by_bytes select unhex(hex(seq * 7919)), seq from seq_1_to_1500;"
            "create table hidden (id int primary key, secret varchar(5) not null default 'x' invisible, v int);"
            "insert into hidden (id, secret, v) select seq, concat('s', seq), seq from seq_1_to_1200;") {}

  // Reads the statement to its end and collects one numeric field, in the order the rows arrive.
  std::vector<std::int64_t> column(const std::string& statement, const char* name) {
    ado::Recordset rs = connection.Execute(statement);
    std::vector<std::int64_t> values;
    for (; !rs.IsEOF(); rs.MoveNext()) values.push_back(rs.Fields()[name].Value().toInt64());
    return values;
  }

  // Initialised after the base class, so the scratch tables already exist when it opens.
  ado::Connection connection = connect();
};

TEST_F(MySqlTableScanTest, ReadsEveryRowOnceAcrossChunks) {
  std::vector<std::int64_t> expected(2500);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i + 1);
  // Compared without sorting, so this also requires the rows in key order.
  EXPECT_EQ(column("select * from `by_id`", "id"), expected);

  auto pairs = column("select * from `by_pair`", "n");
  EXPECT_EQ(pairs.size(), 2100u);
  // Rows need not arrive by n: under the key (a, b), those with 'A' are numbers 3, 6, 9 and so on.
  // Sorting brings equal numbers together, so adjacent_find sees a repeat that the count alone
  // could hide behind a missing row.
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end()) << "no row twice";

  auto unkeyed = column("select * from `no_key`", "n");
  std::sort(unkeyed.begin(), unkeyed.end());
  // Stops the test before front() and back(), which must not be called on an empty vector.
  ASSERT_EQ(unkeyed.size(), 2300u);
  EXPECT_EQ(unkeyed.front(), 1);
  EXPECT_EQ(unkeyed.back(), 2300);

  // Half of the 2500 ids are odd.
  EXPECT_EQ(column("select * from `odd`", "id").size(), 1250u) << "a view is read as any statement";
}

TEST_F(MySqlTableScanTest, ReadsEveryRowOnceWhateverTheKeyKind) {
  struct Case {
    const char* table;
    std::int64_t rows;
  };
  // These keys break naive comparisons. Enums sort by position, so 'b' precedes 'a' in
  // by_reversed_enum, and by_set includes the empty set. The by_micro times are one microsecond
  // apart, so 1500 of them span 1.5 milliseconds and lost fractions would merge them. The
  // by_decimal values have 25 digits, more than a double or a 64-bit integer holds exactly. The
  // by_bytes keys are raw bytes: 7919 is hex 1EEF, stored as the two bytes 1E and EF.
  for (const Case& c :
       {Case{"by_enum", 1800}, Case{"by_reversed_enum", 1600}, Case{"by_set", 1700}, Case{"by_bit", 2300},
        Case{"by_micro", 1500}, Case{"by_stamp", 1500}, Case{"by_decimal", 1500}, Case{"by_bytes", 1500}}) {
    auto numbers = column(std::string("select * from `") + c.table + "`", "n");
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::int64_t> expected(static_cast<std::size_t>(c.rows));
    for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i + 1);
    // The sorted numbers equal 1 to N only if no row was lost or repeated; arrival order is left
    // open.
    EXPECT_EQ(numbers, expected) << c.table;
  }
}

// The statement's column order differs from the table's, and v and secret are both derived from
// id, so each row reveals a value placed under the wrong field or taken from another row.
TEST_F(MySqlTableScanTest, ReadsTheNamedColumnsInTheirOrderHiddenOnesToo) {
  ado::Recordset rs = connection.Execute("select `v`, `secret`, `id` from `hidden`");
  ASSERT_EQ(rs.Fields().Count(), 3);
  EXPECT_EQ(rs.Fields()[1].Name(), "secret");
  std::int64_t rows = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) {
    const std::int64_t id = rs.Fields()[2].Value().toInt64();
    ASSERT_EQ(rs.Fields()[0].Value().toInt64(), id);
    ASSERT_EQ(rs.Fields()[1].Value().toText(), "s" + std::to_string(id));
  }
  EXPECT_EQ(rows, 1200);
  // The scan must still get through all chunks when the result does not include id.
  EXPECT_EQ(column("select `v` from `hidden`", "v").size(), 1200u) << "the key not among the columns read";
}

// The changes run after Execute and before the first row is fetched here. A read that saw them
// would return 2001 rows ending in 9999: 2000 left by the delete and one inserted.
TEST_F(MySqlTableScanTest, SeesTheTableAsItWasWhenTheReadBegan) {
  ado::Recordset rs = connection.Execute("select * from `by_id`");
  db.run("delete from by_id where id > 2000; insert into by_id values (9999, 'late')");
  std::int64_t rows = 0, last = 0;
  // Overwritten on each row, so it ends as the id of the final row read.
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) last = rs.Fields()["id"].Value().toInt64();
  EXPECT_EQ(rows, 2500);
  EXPECT_EQ(last, 2500);
}

}  // namespace
