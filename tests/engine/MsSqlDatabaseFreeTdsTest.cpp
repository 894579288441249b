// MsSqlDatabase's connections through the real FreeTDS driver: on a closed port, and against the
// recorded SQL Server on its TDS port.
#include <arpa/inet.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/MsSqlDatabase.h"
#include "platform/odbc/Backends.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"
#include "tests/support/RecordingEvents.h"
#include "tests/support/TestHost.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testsupport::ShownMessage;

// A local port that nothing listens on.
std::uint16_t closedPort() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ::bind(s, reinterpret_cast<sockaddr*>(&address), size);
  ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
  ::close(s);
  return ntohs(address.sin_port);
}

struct FreeTds {
  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  testsupport::TestHost host;
  testsupport::RecordingEvents events;
  engine::MsSqlDatabase db{host};

  explicit FreeTds(bool batch) : host(batch) {
    server.database("Shop");
    db.setServer("127.0.0.1");
    db.setPortNo(static_cast<std::uint16_t>(wire.port()));
    db.setUserId("sa");
    db.setPassword("");
    db.setDbName("Shop");
    db.setEvents(&events);
  }
};

struct Case {
  const char* what;
  std::function<void(FreeTds&)> arrange;
  std::string prompt;
  std::string logLine;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

const std::string notFound =
    "MS SQL Server can not be found at that server. Make sure that you entered the correct host name";

const std::vector<Case> cases{
    {"closed port", [](FreeTds& f) { f.db.setPortNo(closedPort()); }, notFound, "Conversion Failed! " + notFound},
    {"wrong password", [](FreeTds& f) { f.db.setPassword("wrong"); },
     "Invalid username or password. Access denied for this user.",
     "Conversion Failed! Access denied while trying to connect to MS SQL server"},
    {"missing database", [](FreeTds& f) { f.db.setDbName("No Such"); },
     "Database No Such does not exist. Please create it first.",
     "Conversion Failed! Database No Such does not exist. Please create it first."}};

class ConnectThroughFreeTds : public testing::TestWithParam<Case> {};

TEST_P(ConnectThroughFreeTds, ShowsTheBoxInteractively) {
  FreeTds f(false);
  GetParam().arrange(f);
  EXPECT_FALSE(f.db.OpenConnection(true).has_value());
  EXPECT_THAT(f.host.messages, ElementsAre(ShownMessage{GetParam().prompt, 16, "MS SQL Server"}));
  EXPECT_THAT(f.host.logLines, IsEmpty());
}

TEST_P(ConnectThroughFreeTds, WritesTheLogLineInBatchMode) {
  FreeTds f(true);
  GetParam().arrange(f);
  EXPECT_FALSE(f.db.OpenConnection(true).has_value());
  EXPECT_THAT(f.host.messages, IsEmpty());
  EXPECT_THAT(f.host.logLines, ElementsAre(GetParam().logLine));
}

INSTANTIATE_TEST_SUITE_P(Failures, ConnectThroughFreeTds, testing::ValuesIn(cases));

TEST(MsSqlDatabaseFreeTds, LogsInWithValuesThatHoldTheStringsSeparators) {
  FreeTds f(false);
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

TEST(MsSqlDatabaseFreeTds, ListsAndCreatesDatabases) {
  FreeTds f(false);
  const auto names = f.db.GetDatabases();
  ASSERT_TRUE(names.has_value());
  EXPECT_EQ(*names, f.server.databaseNames());
  EXPECT_TRUE(f.db.CreateDatabase("New]Shop"));
  EXPECT_TRUE(f.server.hasDatabase("New]Shop"));
  EXPECT_FALSE(f.db.CreateDatabase("Shop"));
  EXPECT_THAT(f.events.events, ElementsAre("ErrorOccured(Database Shop already exists. | 16 | MS SQL Server)"));
  EXPECT_THAT(f.host.messages, IsEmpty());
}

}  // namespace
