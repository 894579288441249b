/*
 * Runs MsSqlDatabase against a recorded server in the same process and checks the connection
 * strings it builds, the names it lists, the databases it creates and the way it reports failures.
 * Fixture registers that server as the SQLOLEDB.1 provider, so it must exist before a connection
 * is opened; an arrange function then changes the settings or scripts a failure, and the call
 * under test follows. A failed connection is reported to the host, as a box or, in batch mode, as
 * a log line from OpenConnection. A refused CreateDatabase raises ErrorOccured on the events
 * instead.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "platform/ado/ConnectionString.h"
#include "platform/ado/Provider.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testsupport::RecordedSqlServer;
using testsupport::ShownMessage;
using testsupport::TestHost;

TEST(MsSqlDatabase, StartsWithTheDefaultsOfANewObject) {
  TestHost host;
  engine::MsSqlDatabase db(host);
  EXPECT_FALSE(db.WinNTAuthentication());
  EXPECT_EQ(db.UserId(), "");
  EXPECT_EQ(db.Password(), "");
  EXPECT_EQ(db.PortNo(), 0);
  EXPECT_EQ(db.DbName(), "");
  EXPECT_EQ(db.Server(), "");
  EXPECT_FALSE(db.CopyTableContent());
  EXPECT_EQ(db.ConvertMode(), engine::ConvertModeMerge);
  EXPECT_FALSE(db.ReplaceSpaceWithUnderscore());
  EXPECT_FALSE(db.ConvertRelationships());
  // The setter takes 3 as it is and does not force it back to one of the named modes.
  db.setConvertMode(3);
  EXPECT_EQ(db.ConvertMode(), 3);
  db.setPortNo(50123);  // a dynamic port above 32767
  EXPECT_EQ(db.PortNo(), 50123);
}

// One combination of login kind and database, with the whole string it must give.
struct StringCase {
  bool windows;
  bool withDb;
  std::string expected;
};

// The strings are compared whole, so the order of the keywords counts too. User and password stay
// set throughout, yet with a Windows login they must not appear, and the host moves from Data
// Source to Server. All four rows use the same object, which shows that the string follows the
// current settings and that withDb alone adds the Database part.
TEST(MsSqlDatabase, BuildsTheConnectionString) {
  TestHost host;
  engine::MsSqlDatabase db(host);
  db.setUserId("sa");
  db.setPassword("pw");
  db.setServer("db.example");
  db.setPortNo(1433);
  db.setDbName("Shop");
  for (const StringCase& c :
       {StringCase{false, false, "Provider=SQLOLEDB.1;Password=pw;User ID=sa;Data Source=db.example;port=1433"},
        StringCase{false, true,
                   "Provider=SQLOLEDB.1;Password=pw;User ID=sa;Data Source=db.example;port=1433;Database=Shop"},
        StringCase{true, false, "Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=db.example;port=1433"},
        StringCase{true, true,
                   "Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=db.example;port=1433;Database=Shop"}}) {
    db.setWinNTAuthentication(c.windows);
    EXPECT_EQ(db.connectionString(c.withDb), c.expected);
  }
}

// Each text value carries something that could end it early or start a new keyword: a semicolon, a
// closing brace before a semicolon, or braces around the whole. The result is parsed back, not
// compared as text, so the way of quoting is left open.
TEST(MsSqlDatabase, NoValueCanAddAKeyword) {
  TestHost host;
  engine::MsSqlDatabase db(host);
  db.setPassword("x;Database=master");
  db.setUserId("u;Integrated Security=SSPI");
  db.setServer("h};port=1");
  db.setDbName("{Shop}");
  db.setPortNo(1433);
  const auto properties = ado::ConnectionProperties::parse(db.connectionString(true));
  // Provider, Password, User ID, Data Source, port and Database make six; a keyword that escaped
  // from a value would add to them.
  EXPECT_EQ(properties.items().size(), 6u);
  EXPECT_EQ(properties.value("Password"), "x;Database=master");
  EXPECT_EQ(properties.value("User ID"), "u;Integrated Security=SSPI");
  EXPECT_EQ(properties.value("Data Source"), "h};port=1");
  EXPECT_EQ(properties.value("port"), "1433");
  EXPECT_EQ(properties.value("Database"), "{Shop}");
  // This would be found if the tail of the user name had become a keyword, and the login would
  // then be a Windows one.
  EXPECT_FALSE(properties.find("Integrated Security"));
}

// The object set up for the recorded server's default login.
struct Fixture {
  // The order of the members is needed: the provider comes from server and db is built on host.
  // Destruction runs backwards, so db goes first and the registration ends before the server does.
  RecordedSqlServer server;
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  TestHost host;
  testsupport::RecordingEvents events;
  engine::MsSqlDatabase db{host};

  // No database name is set here; a test whose call depends on one sets it itself. With batch
  // false a failed connection shows a box, with true OpenConnection writes a log line.
  explicit Fixture(bool batch = false) : host(batch) {
    db.setServer("localhost");
    db.setPortNo(1433);
    db.setUserId("sa");
    db.setPassword("");
    db.setEvents(&events);
  }
};

// A failure to connect with both of its texts. The same row serves the interactive and the batch
// test, each of which reads one of them.
struct ConnectCase {
  const char* what;
  std::function<void(Fixture&)> arrange;
  std::string prompt;
  std::string logLine;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ConnectCase. It makes a failing case show its name and not the bytes of the struct.
void PrintTo(const ConnectCase& c, std::ostream* os) {
  *os << c.what;
}

class ConnectCases : public testing::TestWithParam<ConnectCase> {};

const std::string notFound =
    "MS SQL Server can not be found at that server. Make sure that you entered the correct host name";
// The blank at the end belongs to the text and is compared with the rest.
const std::string untrusted =
    "the current windows user has no permission to access this server. Please make sure the current user has "
    "permission to access this server ";

// The rows start from Fixture's working settings. Unlike a generated test name, what may hold
// blanks here, because no name generator is given and the tests are numbered. The password in the
// wrong-password row contains the word secret so that both tests can look for it in what is shown
// or logged.
INSTANTIATE_TEST_SUITE_P(
    Failures, ConnectCases,
    testing::Values(
        ConnectCase{"wrong host", [](Fixture& f) { f.db.setServer("elsewhere"); }, notFound,
                    "Conversion Failed! " + notFound},
        ConnectCase{"wrong port", [](Fixture& f) { f.db.setPortNo(1434); }, notFound, "Conversion Failed! " + notFound},
        ConnectCase{"wrong password", [](Fixture& f) { f.db.setPassword("secret;x"); },
                    "Invalid username or password. Access denied for this user.",
                    "Conversion Failed! Access denied while trying to connect to MS SQL server"},
        ConnectCase{"missing database", [](Fixture& f) { f.db.setDbName("No Such"); },
                    "Database No Such does not exist. Please create it first.",
                    "Conversion Failed! Database No Such does not exist. Please create it first."},
        ConnectCase{"untrusted Windows login",
                    [](Fixture& f) {
                      // Both settings are needed: the server refuses Windows logins, and the
                      // object asks for one in place of its user and password.
                      f.server.setTrustsWindowsLogins(false);
                      f.db.setWinNTAuthentication(true);
                    },
                    untrusted, "Conversion Failed! " + untrusted},
        ConnectCase{"any other failure",
                    [](Fixture& f) {
                      // The scripted failure below looks for Shop while connecting, so the object
                      // has to name that database for it to strike. Native error 53 has no text of
                      // its own in MsSqlDatabase and ends in the general form with number and
                      // description.
                      f.db.setDbName("Shop");
                      f.server.fail({.pattern = "Shop",
                                     .number = ado::errc::Unspecified,
                                     .nativeError = 53,
                                     .description = "Named Pipes Provider: Could not open a connection",
                                     .on = testsupport::ScriptedFailure::On::Connect});
                    },
                    "Unkown error 53 - Named Pipes Provider: Could not open a connection",
                    "Conversion failed! Unknow error 53 - Named Pipes Provider: Could not open a connection"}));

TEST_P(ConnectCases, ShowsTheBoxInteractively) {
  Fixture f;
  GetParam().arrange(f);
  EXPECT_FALSE(f.db.OpenConnection(true).has_value());
  EXPECT_THAT(f.host.messages, ElementsAre(ShownMessage{GetParam().prompt, 16, "MS SQL Server"}));
  EXPECT_THAT(f.host.logLines, IsEmpty());
  // The box must not give away the password that was tried, not even a part of it.
  EXPECT_THAT(f.host.messages.front().prompt, Not(HasSubstr("secret")));
}

TEST_P(ConnectCases, WritesTheLogLineInBatchMode) {
  Fixture f(true);
  GetParam().arrange(f);
  EXPECT_FALSE(f.db.OpenConnection(true).has_value());
  EXPECT_THAT(f.host.messages, IsEmpty());
  EXPECT_THAT(f.host.logLines, ElementsAre(GetParam().logLine));
  EXPECT_THAT(f.host.logLines.front(), Not(HasSubstr("secret")));
}

// The same object is used twice with different names. Shop exists and opens; No Such would fail as
// in the missing-database case if false did not keep it out of the login.
TEST(MsSqlDatabase, OpensWithAndWithoutTheDatabase) {
  Fixture f;
  f.server.database("Shop");
  f.db.setDbName("Shop");
  auto withDb = f.db.OpenConnection(true);
  ASSERT_TRUE(withDb.has_value());
  EXPECT_TRUE(withDb->IsOpen());
  // Without the database a missing one does not matter.
  f.db.setDbName("No Such");
  EXPECT_TRUE(f.db.OpenConnection(false).has_value());
  EXPECT_THAT(f.host.messages, IsEmpty());
}

// A provider whose connect fails with exactly the given Errors list.
class RefusingProvider final : public ado::provider::Provider {
 public:
  // The list is kept as a member and copied into the error at each open, so the provider can
  // refuse more than once.
  explicit RefusingProvider(ado::ErrorList errors) : errors_(std::move(errors)) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties&) override {
    // The error has a number and description of its own beside the list, which is what a report
    // can fall back on when the list is empty.
    throw ado::Error(ado::errc::Unspecified, "Microsoft OLE DB Provider for SQL Server", "Connect failed.", errors_);
  }

 private:
  ado::ErrorList errors_;
};

// A report may not count on a certain length of the Errors list. With the single entry, native
// error 18456 is enough to choose the access-denied text. With none there is no native error to
// read, and the prompt uses the error's own number and description: -2147467259 and Connect
// failed.
TEST(MsSqlDatabase, ReportsAShortErrorsListWithWhatIsThere) {
  const ado::ErrorEntry only{ado::errc::Unspecified, 18456, "Login failed for user 'sa'.", "28000"};
  for (const auto& [errors, prompt] :
       {std::pair{ado::ErrorList{only}, std::string("Invalid username or password. Access denied for this user.")},
        std::pair{ado::ErrorList{}, std::string("Unkown error -2147467259 - Connect failed.")}}) {
    // Registered inside the loop, so each pass has its own provider and the registration ends
    // before the next one begins.
    ado::provider::ScopedProvider use("SQLOLEDB.1", std::make_shared<RefusingProvider>(errors));
    TestHost host;
    engine::MsSqlDatabase db(host);
    EXPECT_FALSE(db.OpenConnection(false).has_value());
    EXPECT_THAT(host.messages, ElementsAre(ShownMessage{prompt, 16, "MS SQL Server"}));
  }
}

TEST(MsSqlDatabase, ListsTheDatabasesInTheServersOrder) {
  Fixture f;
  f.server.database("Shop");
  f.server.database("a]b");
  const auto names = f.db.GetDatabases();
  ASSERT_TRUE(names.has_value());
  // Equality with the server's own list checks the order as well; the superset check after it
  // makes sure that list really holds the names added here, the one with a bracket among them.
  EXPECT_EQ(*names, f.server.databaseNames());
  EXPECT_THAT(*names, testing::IsSupersetOf({"master", "Shop", "a]b"}));
  // The host is pumped once for each name read, so the count equals the length of the list.
  EXPECT_EQ(f.host.pumps, static_cast<int>(names->size()));
  // The connection opened for the listing is closed again when the call returns.
  EXPECT_EQ(f.server.openConnections(), 0);
}

TEST(MsSqlDatabase, ReportsAFailedListing) {
  Fixture f(true);  // shown in batch mode too
  // The pattern matches the statement and not the login, so the connection opens and the listing
  // itself fails. Unlike a failed connection, this gives a box even though the host is in batch
  // mode.
  f.server.fail({.pattern = "sp_databases", .nativeError = 229, .description = "EXECUTE permission denied."});
  EXPECT_FALSE(f.db.GetDatabases().has_value());
  EXPECT_THAT(f.host.messages,
              ElementsAre(ShownMessage{"Unexpected Error No. 229 - EXECUTE permission denied.", 16, "MS SQL Server"}));
  EXPECT_EQ(f.server.openConnections(), 0);
}

// Each of the three calls opens its own connection and reports its own failure, hence three boxes.
// That holds for CreateDatabase too: its events are for refusals after a successful login, so none
// is raised here.
TEST(MsSqlDatabase, GivesNoListWhenItCannotConnect) {
  Fixture f;
  f.db.setPassword("wrong");
  EXPECT_FALSE(f.db.GetDatabases().has_value());
  EXPECT_FALSE(f.db.CreateDatabase("x"));
  EXPECT_FALSE(f.db.GetTablesFromDatabase().has_value());
  EXPECT_EQ(f.host.messages.size(), 3u);
  EXPECT_THAT(f.events.events, IsEmpty());
}

// A closing bracket inside the name is doubled, so New]Shop is sent as [New]]Shop]. The server
// must then hold it with a single bracket again.
TEST(MsSqlDatabase, CreatesADatabaseUnderItsBracketedName) {
  Fixture f;
  EXPECT_TRUE(f.db.CreateDatabase("New]Shop"));
  EXPECT_TRUE(f.server.hasDatabase("New]Shop"));
  EXPECT_THAT(f.server.statements(), testing::Contains("Create Database [New]]Shop]"));
  EXPECT_THAT(f.events.events, IsEmpty());
  EXPECT_THAT(f.host.messages, IsEmpty());
}

// message is just the middle of the event; the test puts the event's name before it and the 16 and
// the title after it.
struct CreateCase {
  const char* what;
  std::function<void(Fixture&)> arrange;
  std::string message;
};
void PrintTo(const CreateCase& c, std::ostream* os) {
  *os << c.what;
}

class CreateCases : public testing::TestWithParam<CreateCase> {};

// The name to create is always Shop, so a case that wants a clash only has to put that database on
// the server first.
TEST_P(CreateCases, RaisesErrorOccured) {
  Fixture f;
  GetParam().arrange(f);
  EXPECT_FALSE(f.db.CreateDatabase("Shop"));
  EXPECT_THAT(f.events.events, ElementsAre("ErrorOccured(" + GetParam().message + " | 16 | MS SQL Server)"));
  EXPECT_THAT(f.host.messages, IsEmpty());
}

// The first two refusals come from the recorded server's own state, the last two are scripted by
// native error. 5105 has a fixed text, so its row needs no description; 1802 has none and shows
// number and description.
INSTANTIATE_TEST_SUITE_P(
    Failures, CreateCases,
    testing::Values(CreateCase{"exists", [](Fixture& f) { f.server.database("Shop"); },
                               "Database Shop already exists."},
                    CreateCase{"no right",
                               [](Fixture& f) {
                                 // The login has to be known to the server, or the call would fail
                                 // while connecting and show a box in place of the event.
                                 f.server.addLogin({.user = "clerk", .password = "pw", .mayCreateDatabases = false});
                                 f.db.setUserId("clerk");
                                 f.db.setPassword("pw");
                               },
                               "This user does not have the permission to create a new database."},
                    CreateCase{"invalid name",
                               [](Fixture& f) { f.server.fail({.pattern = "Create Database", .nativeError = 5105}); },
                               "Invalid database name!"},
                    CreateCase{"any other",
                               [](Fixture& f) {
                                 f.server.fail({.pattern = "Create Database",
                                                .nativeError = 1802,
                                                .description = "CREATE failed."});
                               },
                               "Unexpected Error No. 1802 - CREATE failed."}));

// The tables are added as Orders, then Order Details, with a view between them. The result leaves
// the view out and is ordered by name, where the blank in Order Details sorts before the s of
// Orders.
TEST(MsSqlDatabase, ListsTablesWithoutViews) {
  Fixture f;
  f.server.database("Shop")
      .table("Orders")
      .column("id", "int")
      .view("Big Orders")
      .column("id", "int")
      .table("Order Details")
      .column("id", "int");
  f.server.database("Empty");
  f.db.setDbName("Shop");
  EXPECT_EQ(f.db.GetTablesFromDatabase(), (engine::NameList{"Order Details", "Orders"}));
  f.db.setDbName("Empty");
  // An optional without a value is not equal to an empty list, so this also checks that a database
  // without tables counts as a success.
  EXPECT_EQ(f.db.GetTablesFromDatabase(), engine::NameList{});
  EXPECT_EQ(f.server.openConnections(), 0);
}

}  // namespace
