// The MySQL side into a live server through FreeTDS (the SQL Server TABLORA_TEST_MSSQL names, else
// the test run's Babelfish server: tests/support/LiveMsSql.h), from the test run's MariaDB server.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using Strings = std::vector<std::string>;
namespace differs = testsupport::differs;

// Each test fills a scratch MariaDB database, runs transfer() from it into a database of its own
// on the live server, then reads back what arrived with rows() and what went wrong with reports().
// Settings made on source stay in force from one transfer() to the next, and the events of several
// runs gather in one list.
class MySqlTransferLiveTest : public testing::Test {
 protected:
  // Server and database are optional because they can only be had here. Without a server the skip
  // returns at once, so database stays empty and the test body, which dereferences it, is not run.
  void SetUp() override {
    server = testsupport::liveMsSql();
    if (!server) GTEST_SKIP() << "TABLORA_TEST_MSSQL names no server";
    database.emplace(*server);
    destination.setServer(server->host);
    destination.setPortNo(static_cast<std::uint16_t>(server->port));
    destination.setUserId(server->user);
    destination.setPassword(server->password);
    destination.setDbName(database->name());
    source.setServer(testsupport::mariaDb().host);
    source.setPortNo(static_cast<std::uint16_t>(testsupport::mariaDb().port));
    source.setUserId(testsupport::mariaDb().user);
    source.setPassword(testsupport::mariaDb().password);
    source.setEvents(&events);
  }

  void transfer(const testsupport::ScratchDatabase& from, const engine::NameList& tables) {
    source.setDbName(from.name());
    source.TransferToDest(destination, tables);
  }

  // The rows of a query on the destination, each value as text ("NULL" for Null).
  std::vector<Strings> rows(const std::string& sql) {
    // Runs on the scratch database's own connection, not the engine's, so it sees only what the
    // transfer left on the server.
    ado::Recordset rs = database->connection().Execute(sql);
    std::vector<Strings> found;
    for (; !rs.IsEOF(); rs.MoveNext()) {
      Strings row;
      for (int i = 0; i < rs.Fields().Count(); ++i) {
        const ado::Variant& v = rs.Fields()[i].Value();
        // A Null and the text NULL look the same in the result, so test data must not hold that
        // word where the difference matters.
        row.push_back(v.isNull() ? "NULL" : v.toText());
      }
      found.push_back(std::move(row));
    }
    return found;
  }

  // Collects the error events of all runs so far, in order. Other events are left out because
  // these tests care for failures and for the data.
  Strings reports() const {
    Strings found;
    for (const std::string& e : events.events)
      if (e.starts_with("ErrorOccured")) found.push_back(e);
    return found;
  }

  // Members are built in this order and destroyed in reverse: the two providers come first so that
  // they outlive every connection opened through them, and host comes before the two engine
  // objects that are constructed with it.
  ado::provider::ScopedProvider useMsSql{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  std::optional<testsupport::LiveMsSqlServer> server;
  std::optional<testsupport::LiveMsSqlDatabase> database;
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  engine::MySqlDatabase source{host};
  engine::MsSqlDatabase destination{host};
};

// Keys that MySQL tells apart stay apart, and values that MS SQL Server would change or refuse as
// they were once written arrive as they are.
TEST_F(MySqlTransferLiveTest, KeysStayDistinctAndValuesArriveAsTheyAre) {
  // The three codes differ only in case, so a key column that ignores case would refuse two of
  // them. The ticks run from .000001 to .000050, which all become .000 when rounded to
  // milliseconds. The text of two characters beyond the 16-bit range and an x counts 3 in MySQL
  // but 5 in UTF-16 units, more than varchar(4) suggests.
  const testsupport::ScratchDatabase db(
      "live",
      "CREATE TABLE `codes` (`code` varchar(5) COLLATE utf8mb4_bin NOT NULL PRIMARY KEY,"
      "  `word` varchar(5) CHARACTER SET latin1 COLLATE latin1_general_cs, UNIQUE KEY (`word`));"
      "INSERT INTO `codes` VALUES ('abc', 'x'), ('ABC', 'X'), ('Abc', NULL);"
      "CREATE TABLE `ticks` (`at` datetime(6) NOT NULL PRIMARY KEY, `n` int);"
      "INSERT INTO `ticks` SELECT timestamp'2024-05-06 07:08:09' + interval seq microsecond, seq FROM seq_1_to_50;"
      "CREATE TABLE `texts` (`id` int NOT NULL AUTO_INCREMENT PRIMARY KEY, `v` varchar(4),"
      "  `d` varchar(10) NOT NULL DEFAULT 'a\\\\\nb', `z` char(0), `when` date DEFAULT curdate());"
      "INSERT INTO `texts` (`v`, `z`) VALUES ('😀𝄞x', ''), ('a\\\\\nb', NULL);");
  source.setCopyTableContent(true);
  transfer(db, {"codes", "ticks", "texts"});
  EXPECT_THAT(reports(), testing::IsEmpty());
  EXPECT_EQ(rows("select count(*) from [codes]"), (std::vector<Strings>{{"3"}}));
  EXPECT_EQ(rows("select count(*) from [ticks]"), (std::vector<Strings>{{"50"}}));
  // After C++ and MySQL escaping, the value is a, one backslash, a line break, b. SQL Server reads
  // a backslash before a line break inside a literal as a continuation and drops both, so the
  // value survives only if it is written another way. Column z shows that empty text and Null stay
  // apart.
  EXPECT_EQ(rows("select [v], [d], [z] from [texts] order by [id]"),
            (std::vector<Strings>{{"😀𝄞x", "a\\\nb", ""}, {"a\\\nb", "a\\\nb", "NULL"}}));
}

// A time MySQL keeps beyond a day is refused by the server and reported as any refused row; the
// rows before it arrive.
TEST_F(MySqlTransferLiveTest, ATimeBeyondADayIsReportedAsARefusedRow) {
  // 838:59:59 is the largest time MySQL holds, while the time type of SQL Server ends before
  // 24:00. The good row has the lower key, so it is copied first.
  const testsupport::ScratchDatabase db("livetime",
                                        "CREATE TABLE `tt` (`id` int NOT NULL PRIMARY KEY, `t` time);"
                                        "INSERT INTO `tt` VALUES (1, '10:00:00'), (2, '838:59:59');");
  source.setCopyTableContent(true);
  transfer(db, {"tt"});
  EXPECT_EQ(rows("select count(*) from [tt]"), (std::vector<Strings>{{"1"}}));
  const Strings reported = reports();
  ASSERT_EQ(reported.size(), 1u);
  // Only the start is compared, since the rest is the live server's own wording.
  EXPECT_THAT(reported[0], testing::StartsWith("ErrorOccured(Unexpected error while transfering data of table [tt]"));
  EXPECT_THAT(reported[0], testing::Not(testing::HasSubstr("Type mismatch")))
      << "the server's refusal, not the engine's";
}

// The daily overwrite with relationships, twice into the same database.
TEST_F(MySqlTransferLiveTest, OverwriteWithRelationshipsCanBeRepeated) {
  // The child's foreign key makes the order of drops matter in the second run: the server refuses
  // to drop parent while child still refers to it.
  const testsupport::ScratchDatabase db("liveagain",
                                        "CREATE TABLE `parent` (`id` int NOT NULL PRIMARY KEY);"
                                        "CREATE TABLE `child` (`id` int NOT NULL PRIMARY KEY, `pid` int,"
                                        "  CONSTRAINT `fk_child` FOREIGN KEY (`pid`) REFERENCES `parent` (`id`)"
                                        "  ON DELETE CASCADE ON UPDATE CASCADE);"
                                        "INSERT INTO `parent` VALUES (1); INSERT INTO `child` VALUES (10, 1);");
  source.setConvertMode(engine::ConvertModeOverwrite);
  source.setCopyTableContent(true);
  source.setConvertRelationships(true);
  transfer(db, {"parent", "child"});
  transfer(db, {"parent", "child"});
  // The list was not cleared between the runs, so this covers both of them.
  EXPECT_THAT(reports(), testing::IsEmpty());
  EXPECT_EQ(rows("select count(*) from [child]"), (std::vector<Strings>{{"1"}}));
  // One key means that the second run created the relationship again and left no second one
  // behind.
  EXPECT_EQ(rows("select count(*) from sys.foreign_keys"), (std::vector<Strings>{{"1"}}));
}

// Fractions of seconds keep their digits; a time(n) literal holds its date part, which SQL Server
// passes over.
TEST_F(MySqlTransferLiveTest, FractionsOfSecondsArrive) {
  const testsupport::ScratchDatabase db("livefraction",
                                        "CREATE TABLE `f` (`id` int NOT NULL PRIMARY KEY, `at` datetime(6));"
                                        "INSERT INTO `f` VALUES (1, '2024-05-06 07:08:09.123456');"
                                        "CREATE TABLE `ft` (`id` int NOT NULL PRIMARY KEY, `tm` time(2));"
                                        "INSERT INTO `ft` VALUES (1, '13:05:09.25');");
  source.setCopyTableContent(true);
  transfer(db, {"f", "ft"});
  // Style 121 prints as many decimals as the column type keeps, so six digits prove that neither
  // the column nor the literal lost any.
  EXPECT_EQ(rows("select convert(varchar(30), [at], 121) from [f]"),
            (std::vector<Strings>{{"2024-05-06 07:08:09.123456"}}));
  // Whether the row is accepted depends on the server in use, so the expected count, 1 or 0, is
  // picked by a known difference.
  EXPECT_EQ(rows("select count(*) from [ft]"),
            (std::vector<Strings>{{testsupport::expectedFrom(*server, differs::timeFromDateAndTime, "1", "0")}}));
}

}  // namespace
