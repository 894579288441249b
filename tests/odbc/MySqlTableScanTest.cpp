#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/odbc/MySqlTableScan.h"
#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;

TEST(MySqlSelectAll, OnlyAWholeTableIsReadInPieces) {
  struct Case {
    const char* statement;
    std::optional<std::string> table;
  };
  for (const Case& c : {Case{"select * from `t`", "t"}, Case{"  SELECT  *  FROM  `a``b c`  ", "a`b c"},
                        Case{"select * from orders", "orders"}, Case{"select *from`t`", "t"},
                        Case{"select * from t where id > 1", std::nullopt}, Case{"select * fromage", std::nullopt},
                        Case{"select * from `a` `b`", std::nullopt}, Case{"select * from t;", std::nullopt},
                        Case{"select id from t", std::nullopt}, Case{"select * from db.t", std::nullopt}}) {
    EXPECT_EQ(odbc::tableOfSelectAll(c.statement), c.table) << c.statement;
  }
}

class MySqlTableScanTest : public testsupport::MySqlTest {
 protected:
  MySqlTableScanTest()
      : MySqlTest(
            "create table by_id (id int primary key, v varchar(10));"
            "insert into by_id select seq, concat('v', seq) from seq_1_to_2500;"
            "create table by_pair (a varchar(5) not null, b int not null, n int, unique key (a, b));"
            "insert into by_pair select char(65 + seq % 3), seq, seq from seq_1_to_2100;"
            "create table no_key (n int);"
            "insert into no_key select seq from seq_1_to_2300;"
            "create view odd as select * from by_id where id % 2 = 1;") {}

  std::vector<std::int64_t> column(const std::string& statement, const char* name) {
    ado::Recordset rs = connection.Execute(statement);
    std::vector<std::int64_t> values;
    for (; !rs.IsEOF(); rs.MoveNext()) values.push_back(rs.Fields()[name].Value().toInt64());
    return values;
  }

  ado::Connection connection = connect();
};

TEST_F(MySqlTableScanTest, ReadsEveryRowOnceAcrossPieces) {
  std::vector<std::int64_t> expected(2500);
  for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<std::int64_t>(i + 1);
  EXPECT_EQ(column("select * from `by_id`", "id"), expected);

  auto pairs = column("select * from `by_pair`", "n");
  EXPECT_EQ(pairs.size(), 2100u);
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(std::adjacent_find(pairs.begin(), pairs.end()), pairs.end()) << "no row twice";

  auto unkeyed = column("select * from `no_key`", "n");
  std::sort(unkeyed.begin(), unkeyed.end());
  ASSERT_EQ(unkeyed.size(), 2300u);
  EXPECT_EQ(unkeyed.front(), 1);
  EXPECT_EQ(unkeyed.back(), 2300);

  EXPECT_EQ(column("select * from `odd`", "id").size(), 1250u) << "a view is read as any statement";
}

TEST_F(MySqlTableScanTest, SeesTheTableAsItWasWhenTheReadBegan) {
  ado::Recordset rs = connection.Execute("select * from `by_id`");
  db.run("delete from by_id where id > 2000; insert into by_id values (9999, 'late')");
  std::int64_t rows = 0, last = 0;
  for (; !rs.IsEOF(); rs.MoveNext(), ++rows) last = rs.Fields()["id"].Value().toInt64();
  EXPECT_EQ(rows, 2500);
  EXPECT_EQ(last, 2500);
}

}  // namespace
