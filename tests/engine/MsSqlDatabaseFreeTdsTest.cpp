// MsSqlDatabase's connections and databases against every MS SQL counterpart (the recorded server
// in process and through FreeTDS on its TDS port, the live server), and the logins FreeTDS sends.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/MsSqlCounterpart.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
namespace differs = testsupport::differs;
using testing::IsEmpty;
using testsupport::expectedFrom;
using testsupport::ShownMessage;

// Sends MsSqlDatabase through FreeTDS to the recorded server's TDS port. Member order matters:
// wire is built on server and db on host, so what they refer to must be constructed first and
// destroyed last. The ODBC provider stands registered as SQLOLEDB.1 for as long as the struct
// lives, so a login made by db leaves the process side and arrives at wire, where its fields can
// be read back.
struct FreeTds {
  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  engine::MsSqlDatabase db{host};

  FreeTds() {
    // Shop has to be there before a test logs in, because db is set up below to name it.
    server.database("Shop");
    db.setServer("127.0.0.1");
    // The port is known only once wire is running, so it is read from there and narrowed to the
    // unsigned 16 bits setPortNo takes.
    db.setPortNo(static_cast<std::uint16_t>(wire.port()));
    db.setUserId("sa");
    db.setPassword("");
    db.setDbName("Shop");
    db.setEvents(&events);
  }
};

// MsSqlDatabase logged in to one of the counterparts, to the test's database.
struct Engine {
  // The counterpart is held by reference and must outlive the Engine. The batch flag goes to the
  // host and decides where a failed connection is reported: false gives a message box, true a log
  // line.
  explicit Engine(testsupport::MsSqlCounterpart& counterpart, bool batch = false) : server(counterpart), host(batch) {
    db.setServer(server.login().host);
    db.setPortNo(static_cast<std::uint16_t>(server.login().port));
    db.setUserId(server.login().user);
    db.setPassword(server.login().password);
    db.setDbName(server.database());
    db.setEvents(&events);
  }

  testsupport::MsSqlCounterpart& server;
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  // Comes last because it is constructed on host and holds a pointer to events; both must still
  // exist while db is destroyed.
  engine::MsSqlDatabase db{host};
};

// One way for a login to fail. arrange runs after Engine has filled in working settings and spoils
// a single one, so the failure has one cause. The expected texts are functions because they depend
// on the counterpart, which exists only once the test runs.
struct ConnectCase {
  const char* what;
  std::function<void(Engine&)> arrange;
  // what the prompt and the log line say, from the server's answer
  std::function<std::string(const Engine&)> prompt;
  std::function<std::string(const Engine&)> logLine;
};

const std::string notFound =
    "MS SQL Server can not be found at that server. Make sure that you entered the correct host name";

// The counterparts answer a missing database differently, and expectedFrom picks the text for this
// login. The first is the dedicated message with the name as it was set; the second is the general
// form, with native error 911 and the server's own wording, in which the name is in lower case.
std::string missingDatabasePrompt(const Engine& e) {
  return expectedFrom(e.server.login(), differs::missingDatabaseAtLogin,
                      "Database No Such does not exist. Please create it first.",
                      "Unkown error 911 - database \"no such\" does not exist");
}

// The texts are compared whole, letter by letter, so a change of wording in MsSqlDatabase has to
// be repeated here. The closed port is looked up inside arrange, which means right before the
// connection attempt and not while the table is initialised.
const ConnectCase connectCases[] = {
    {"ClosedPort", [](Engine& e) { e.db.setPortNo(static_cast<std::uint16_t>(testsupport::closedPort())); },
     [](const Engine&) { return notFound; }, [](const Engine&) { return "Conversion Failed! " + notFound; }},
    {"WrongPassword", [](Engine& e) { e.db.setPassword(e.server.login().password + "-wrong"); },
     [](const Engine&) { return std::string("Invalid username or password. Access denied for this user."); },
     [](const Engine&) {
       return std::string("Conversion Failed! Access denied while trying to connect to MS SQL server");
     }},
    {"MissingDatabase", [](Engine& e) { e.db.setDbName("No Such"); }, missingDatabasePrompt,
     [](const Engine& e) {
       return expectedFrom(e.server.login(), differs::missingDatabaseAtLogin,
                           std::string("Conversion Failed! Database No Such does not exist. Please create it first."),
                           std::string("Conversion failed! Unknow error 911 - database \"no such\" does not exist"));
     }}};

class MsSqlDatabaseConnect
    : public testing::TestWithParam<std::tuple<testsupport::MsSqlCounterpartKind, const ConnectCase*>> {
 protected:
  // GTEST_SKIP returns from SetUp, so the optional stays empty and the test body does not run when
  // the live server is absent. That is why the counterpart is emplaced here and is not a plain
  // member.
  void SetUp() override {
    if (!testsupport::MsSqlCounterpart::available(std::get<0>(GetParam()))) GTEST_SKIP() << "no live MS SQL server";
    server.emplace(std::get<0>(GetParam()));
  }
  const ConnectCase& connectCase() const { return *std::get<1>(GetParam()); }
  std::optional<testsupport::MsSqlCounterpart> server;
};

TEST_P(MsSqlDatabaseConnect, ShowsTheBoxInteractively) {
  Engine e(*server, false);
  connectCase().arrange(e);
  // The argument true puts the database name into the login; without it the missing-database case
  // would connect.
  EXPECT_FALSE(e.db.OpenConnection(true).has_value());
  EXPECT_THAT(e.host.messages, ElementsAre(ShownMessage{connectCase().prompt(e), 16, "MS SQL Server"}));
  EXPECT_THAT(e.host.logLines, IsEmpty());
}

TEST_P(MsSqlDatabaseConnect, WritesTheLogLineInBatchMode) {
  Engine e(*server, true);
  connectCase().arrange(e);
  EXPECT_FALSE(e.db.OpenConnection(true).has_value());
  EXPECT_THAT(e.host.messages, IsEmpty());
  EXPECT_THAT(e.host.logLines, ElementsAre(connectCase().logLine(e)));
}

// The cases are listed by address, so a new entry in connectCases does not run until it is added
// here. Their what becomes part of the test name and may therefore hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Servers, MsSqlDatabaseConnect,
                         testing::Combine(testsupport::allMsSqlCounterparts(),
                                          testing::Values(&connectCases[0], &connectCases[1], &connectCases[2])),
                         [](const auto& test) {
                           // msSqlCounterpartName expects the parameter info of a suite that has
                           // just the kind, so one is put together from the tuple's first element
                           // and the index.
                           return testsupport::msSqlCounterpartName({std::get<0>(test.param), test.index}) + "_" +
                                  std::get<1>(test.param)->what;
                         });

class MsSqlDatabaseOnServers : public testsupport::MsSqlCounterpartTest {};

TEST_P(MsSqlDatabaseOnServers, ListsAndCreatesDatabases) {
  server->execute("Create Table [t]([x] int NULL)");  // differs::systemDatabasesListed: Babelfish lists no empty one
  Engine e(*server);
  const auto names = e.db.GetDatabases();
  ASSERT_TRUE(names.has_value());
  EXPECT_THAT(*names, Contains(server->database()));
  // Only the recorded server can say exactly what it holds; for the others it is enough that the
  // test's own database is listed.
  if (testsupport::RecordedSqlServer* recorded = server->recorded()) {
    EXPECT_EQ(*names, recorded->databaseNames());
  }

  // The name ends in a closing bracket to test the quoting: for a database X it is X_new], which
  // must be written as [X_new]]].
  const std::string created = server->database() + "_new]";
  if (server->isBabelfish()) {
    EXPECT_FALSE(e.db.CreateDatabase(created)) << differs::closingBracketInNames.behaviour;
    EXPECT_THAT(e.events.events, ElementsAre("ErrorOccured(Unexpected Error No. 33557097 - syntax error at or near "
                                             "\"]\" | 16 | MS SQL Server)"));
  } else {
    EXPECT_TRUE(e.db.CreateDatabase(created));
    EXPECT_THAT(e.events.events, IsEmpty());
    if (testsupport::RecordedSqlServer* recorded = server->recorded()) {
      EXPECT_TRUE(recorded->hasDatabase(created));
    } else {
      // A live server keeps the new database after the test, so it is dropped over a separate
      // connection, with the bracket doubled by hand.
      ado::Connection master;
      master.setConnectionString(testsupport::MsSqlCounterpart::connectionString(server->login(), {}));
      master.Open();
      master.Execute("drop database [" + server->database() + "_new]]]");
    }
  }
  // The events pile up over calls; cleared, the list below can hold just what the second
  // CreateDatabase raises.
  e.events.events.clear();

  EXPECT_FALSE(e.db.CreateDatabase(server->database()));
  EXPECT_THAT(
      e.events.events,
      ElementsAre(expectedFrom(server->login(), differs::existingDatabaseCreated,
                               "ErrorOccured(Database " + server->database() + " already exists. | 16 | MS SQL Server)",
                               "ErrorOccured(Unexpected Error No. 33557097 - Database '" + server->database() +
                                   "' already exists. Choose a different database name. | 16 | MS SQL Server)")));
  // Refusals by the server reach the caller through the events and leave the host without a
  // message box.
  EXPECT_THAT(e.host.messages, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Servers, MsSqlDatabaseOnServers, testsupport::allMsSqlCounterparts(),
                         testsupport::msSqlCounterpartName);

// User and password hold the characters that separate or quote values in a connection string. Were
// they passed on unquoted, Database=master would be read as a keyword of its own. A successful
// login would not show that, since master exists too, so the fields that reached the TDS port are
// compared as well, down to the database Shop.
TEST(MsSqlDatabaseFreeTds, LogsInWithValuesThatHoldTheStringsSeparators) {
  FreeTds f;
  f.server.addLogin({.user = "a;b", .password = "p;Database=master;x}y", .defaultDatabase = "master"});
  f.db.setUserId("a;b");
  f.db.setPassword("p;Database=master;x}y");
  ASSERT_TRUE(f.db.OpenConnection(true).has_value());
  EXPECT_THAT(f.host.messages, IsEmpty());
  const auto logins = f.wire.logins();
  ASSERT_FALSE(logins.empty());
  EXPECT_EQ(logins.back().user, "a;b");
  EXPECT_EQ(logins.back().password, "p;Database=master;x}y");
  EXPECT_EQ(logins.back().database, "Shop");
}

}  // namespace
