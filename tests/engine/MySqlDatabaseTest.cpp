/*
 * Runs MySqlDatabase against a real MariaDB server to check connecting, listing databases and
 * tables, and creating databases. Each test makes a TestHost, builds the database object on it and
 * fills in working settings, then changes what it wants to go wrong before the first call. The
 * host collects message boxes and log lines, and its constructor argument selects batch mode, so a
 * test can tell how a failure was reported. Databases needed on the server are created under names
 * of their own and removed again.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Enclosed.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/TestHost.h"

namespace {

using testsupport::mariaDb;
using testsupport::ShownMessage;
using testsupport::TestHost;

class MySqlDatabaseTest : public testing::Test {
 protected:
  // GoogleTest makes a new fixture for each test, so this member is in place before the test body
  // starts and is destroyed after it.
  ado::provider::ScopedProvider mySql{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};

  // An object set up as the wizard sets it: the full user on the test server.
  static void connectAsFullUser(engine::MySqlDatabase& db) {
    // No database name is set here. Tests that need one call setDbName afterwards.
    db.setServer(mariaDb().host);
    // The setter takes 16 bits, so the configured port must not exceed 65535.
    db.setPortNo(static_cast<std::uint16_t>(mariaDb().port));
    db.setUserId(mariaDb().user);
    db.setPassword(mariaDb().password);
  }
};

// One way for a log-on to fail, with the report expected in each mode. The wording of the two
// differs, so both are spelled out.
struct ConnectCase {
  std::string name;
  std::function<void(engine::MySqlDatabase&)> spoil;  // what is wrong with the settings
  std::string prompt;                                 // shown interactively
  std::string logLine;                                // written in batch mode
};

// The texts name the limited user where they hold "<limited>".
std::string named(std::string text) {
  const std::string mark = "<limited>";
  // The search starts again from the beginning after each replacement, so that texts holding the
  // mark twice are filled in completely. It ends only because the user name does not contain the
  // mark itself.
  for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
    text.replace(at, mark.size(), mariaDb().limitedUser);
  return text;
}

void PrintTo(const ConnectCase& c, std::ostream* os) {
  *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in testing::Test a second
// time beside the fixture.
class OpenConnectionFailure : public MySqlDatabaseTest, public testing::WithParamInterface<ConnectCase> {};

TEST_P(OpenConnectionFailure, IsShownInteractively) {
  TestHost host(false);
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  // Must follow connectAsFullUser, which would otherwise overwrite the broken setting with the
  // working one.
  GetParam().spoil(db);
  EXPECT_FALSE(db.OpenConnection(true).has_value());
  // Comparing the whole list also proves that the failure is shown once and not repeated.
  EXPECT_EQ(host.messages, (std::vector<ShownMessage>{{named(GetParam().prompt), 16, "MySQL Server"}}));
  EXPECT_TRUE(host.logLines.empty());
}

TEST_P(OpenConnectionFailure, IsLoggedInBatchMode) {
  // In batch mode the same failure goes to the log as a single line, and no box appears.
  TestHost host(true);
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  GetParam().spoil(db);
  EXPECT_FALSE(db.OpenConnection(true).has_value());
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(host.logLines, std::vector<std::string>{named(GetParam().logLine)});
}

// The case with ;Database=mysql in the name relies on mysql being a database that exists: if the
// name were split at the semicolon, the connection would open and the test would fail. The message
// has to repeat the name in full.
INSTANTIATE_TEST_SUITE_P(
    Failures, OpenConnectionFailure,
    testing::Values(
        ConnectCase{"closedPort", [](engine::MySqlDatabase& db) { db.setPortNo(1); },
                    "MySQL Server can not be found at that server. Make sure that you entered the correct host name",
                    "Conversion Failed! MySQL Server can not be found at that server. Make sure that you entered the "
                    "correct host name"},
        ConnectCase{"wrongPassword", [](engine::MySqlDatabase& db) { db.setPassword("wrong"); },
                    "Invalid username or password. Access denied for this user.",
                    "Conversion Failed! Access denied while trying to connect to MySQL server"},
        // Without quoting, the second Password would win and the log-on would succeed.
        ConnectCase{"passwordCannotAddAKeyword",
                    [](engine::MySqlDatabase& db) { db.setPassword("wrong;Password=" + mariaDb().password); },
                    "Invalid username or password. Access denied for this user.",
                    "Conversion Failed! Access denied while trying to connect to MySQL server"},
        ConnectCase{"unknownDatabase", [](engine::MySqlDatabase& db) { db.setDbName("no_such_db_here"); },
                    "Database no_such_db_here does not exist. Please create it first.",
                    "Conversion Failed! Database no_such_db_here does not exist in MySQL Server. Please create it "
                    "first."},
        ConnectCase{"databaseCannotAddAKeyword", [](engine::MySqlDatabase& db) { db.setDbName("nope;Database=mysql"); },
                    "Database nope;Database=mysql does not exist. Please create it first.",
                    "Conversion Failed! Database nope;Database=mysql does not exist in MySQL Server. Please create it "
                    "first."},
        // Native error 1044 at log-on is none of the recognised ones; the batch line repeats its text,
        // once from the Errors list and once from the failure itself.
        ConnectCase{"otherError",
                    [](engine::MySqlDatabase& db) {
                      // The full user may open every database, so this error needs the limited
                      // one, whom the server turns away from a database outside its rights.
                      db.setUserId(mariaDb().limitedUser);
                      db.setPassword(mariaDb().limitedPassword);
                      db.setDbName("mysql_other_db");
                    },
                    "Unknown Error No. 1044 - Access denied for user '<limited>'@'%' to database 'mysql_other_db'",
                    "Conversion Failed! Unkown error -2147467259 - Access denied for user '<limited>'@'%' to database "
                    "'mysql_other_db'Access denied for user '<limited>'@'%' to database 'mysql_other_db'"}),
    [](const auto& test) { return test.param.name; });

}  // namespace

namespace {

using testsupport::runSql;
using testsupport::ScratchDatabase;

// A database name of this test process's own, quoted for the mariadb client.
std::string unique(std::string_view stem) {
  // Counts on through the whole process, so two calls with the same stem differ. The process id
  // keeps test processes that run at the same time apart, giving names such as new_4711_0.
  static int counter = 0;
  return std::string(stem) + "_" + std::to_string(QCoreApplication::applicationPid()) + "_" + std::to_string(counter++);
}

TEST_F(MySqlDatabaseTest, GetDatabasesListsEveryNameAsTheServerWritesIt) {
  const ScratchDatabase blanks("with blanks");
  const ScratchDatabase letters("Größe_名前");
  const std::string backQuote = unique("back`quote");
  // The name itself holds a back quote, so it is quoted by enclosed and not simply set between two
  // back quotes.
  runSql("CREATE DATABASE " + ado::enclosed(backQuote, '`', '`'));
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  const std::optional<engine::NameList> names = db.GetDatabases();
  // Dropped before the first check, because a failing ASSERT_TRUE leaves the test at once and the
  // database would stay on the server.
  runSql("DROP DATABASE " + ado::enclosed(backQuote, '`', '`'));
  ASSERT_TRUE(names.has_value());
  // Looks for single names and does not compare the list, since the server may hold other
  // databases too.
  for (const std::string& name : {blanks.name(), letters.name(), backQuote, std::string("information_schema")})
    EXPECT_NE(std::find(names->begin(), names->end(), name), names->end()) << name;
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(MySqlDatabaseTest, GetDatabasesGivesNoneWhenItCannotConnect) {
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  db.setPassword("wrong");
  // A failure gives no list at all, which a caller can tell from an empty one.
  EXPECT_FALSE(db.GetDatabases().has_value());
  EXPECT_EQ(host.messages.size(), 1u);  // the connection's own report
}

TEST_F(MySqlDatabaseTest, CreateDatabaseCreatesANameHoldingABackQuote) {
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  const std::string name = unique("new `db` Ä");
  EXPECT_TRUE(db.CreateDatabase(name));
  // Asks the server through the separate client, so the result does not depend on the object being
  // tested.
  const std::string listed = runSql("SHOW DATABASES LIKE '" + name + "'");
  runSql("DROP DATABASE " + ado::enclosed(name, '`', '`'));
  EXPECT_EQ(listed, name + "\n");
  EXPECT_TRUE(host.messages.empty());
}

// One reason for the server to refuse CREATE DATABASE, with the text of the box that reports it.
struct CreateCase {
  std::string name;
  bool limitedUser;
  std::string databaseName;  // "<existing>" for one that exists
  std::string prompt;        // "<name>" stands for the database name
};

void PrintTo(const CreateCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter pairs each case with a flag for batch mode, so both modes run through the same
// test body.
class CreateDatabaseFailure : public MySqlDatabaseTest,
                              public testing::WithParamInterface<std::tuple<CreateCase, bool>> {};

// The box is shown in batch mode as well: no log line.
TEST_P(CreateDatabaseFailure, IsShownInBothModes) {
  const auto& [c, batch] = GetParam();
  // Made for each case, though only the one marked <existing> uses its name.
  const ScratchDatabase existing("exists");
  TestHost host(batch);
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  if (c.limitedUser) {
    db.setUserId(mariaDb().limitedUser);
    db.setPassword(mariaDb().limitedPassword);
  }
  const std::string name = c.databaseName == "<existing>" ? existing.name() : c.databaseName;
  std::string prompt = c.prompt;
  // Only the first mark is replaced, and 6 is its length. A prompt without the mark stays as it
  // is.
  if (const auto at = prompt.find("<name>"); at != std::string::npos) prompt.replace(at, 6, name);
  EXPECT_FALSE(db.CreateDatabase(name));
  EXPECT_EQ(host.messages, (std::vector<ShownMessage>{{prompt, 16, "MySQL Server"}}));
  EXPECT_TRUE(host.logLines.empty());
}

// Three cases in two modes give six tests. MySQL refuses a name that ends in a blank, which
// provokes the last message.
INSTANTIATE_TEST_SUITE_P(
    Failures, CreateDatabaseFailure,
    testing::Combine(testing::Values(CreateCase{"exists", false, "<existing>", "Database <name> already exists."},
                                     CreateCase{"noRights", true, "not_allowed_here",
                                                "This user does not have the permission to create a new database."},
                                     CreateCase{"invalidName", false, "ends in a blank ", "Invalid database name!"}),
                     testing::Bool()),
    [](const auto& test) {
      // The mode has to be part of the name: each case runs twice, and GoogleTest requires unique
      // names.
      return std::get<0>(test.param).name + (std::get<1>(test.param) ? "_batch" : "_interactive");
    });

TEST_F(MySqlDatabaseTest, CreateDatabaseFailsWhenItCannotConnect) {
  TestHost host(true);
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  db.setPortNo(1);
  EXPECT_FALSE(db.CreateDatabase(unique("never")));
  EXPECT_TRUE(host.messages.empty());
  // Unlike a refused CREATE DATABASE, a failed connection follows the mode and is logged here,
  // with no further report from CreateDatabase.
  EXPECT_EQ(host.logLines.size(), 1u);  // the connection's own report
}

TEST_F(MySqlDatabaseTest, GetTablesFromDatabaseListsTablesAndViewsInCatalogueOrder) {
  // The tables are created out of order on purpose, so the expected list cannot simply be the
  // order of creation. The doubled back quote in the SQL stands for a single one in the name.
  const ScratchDatabase fixture("tables",
                                "CREATE TABLE `order items` (id int);"
                                "CREATE TABLE `we``ird]` (id int);"
                                "CREATE TABLE `Größe` (id int);"
                                "CREATE TABLE `a` (id int);"
                                "CREATE VIEW `a view` AS SELECT id FROM `a`;");
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  db.setDbName(fixture.name());
  // Tables come first, sorted by name, and views after them. In one common sorting "a view" would
  // stand directly behind "a".
  EXPECT_EQ(db.GetTablesFromDatabase(), (engine::NameList{"a", "Größe", "order items", "we`ird]", "a view"}));
}

TEST_F(MySqlDatabaseTest, GetTablesFromDatabaseOfAnEmptyDatabaseIsEmpty) {
  const ScratchDatabase empty("empty");
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  db.setDbName(empty.name());
  // An optional without a value never equals a list, so this also proves that the call succeeded.
  EXPECT_EQ(db.GetTablesFromDatabase(), engine::NameList{});
}

TEST_F(MySqlDatabaseTest, GetTablesFromDatabaseGivesNoneWhenItCannotConnect) {
  TestHost host;
  engine::MySqlDatabase db(host);
  connectAsFullUser(db);
  // The server can be reached and the log-on is valid; only the missing database makes the
  // connection fail.
  db.setDbName("no_such_db_here");
  EXPECT_FALSE(db.GetTablesFromDatabase().has_value());
  EXPECT_EQ(host.messages.size(), 1u);
}

}  // namespace
