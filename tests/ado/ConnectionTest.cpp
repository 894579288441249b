/*
 * Follows a connection through opening, executing, failing and closing, with a scripted server in
 * place of a database. Each test sets results or failures on the server, acts through the public
 * classes, and then compares the connection's error list or the server's record of what arrived.
 * The registered provider links the two, so it must exist before a connection opens.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "tests/ado/FakeProvider.h"

namespace {

using ado::Connection;
using ado::ErrorEntry;
using testing::ElementsAre;

class ConnectionTest : public testing::Test {
 protected:
  // Declared ahead of the provider, whose initializer uses it.
  std::shared_ptr<fake::Server> server = std::make_shared<fake::Server>();
  ado::provider::ScopedProvider provider{"Fake Provider", std::make_shared<fake::Provider>(server)};

  // Returns the connection by value; copies share the same underlying connection, so the caller's
  // one is open.
  Connection open(const std::string& text = "Provider=Fake Provider;User ID=u") {
    Connection connection;
    connection.setConnectionString(text);
    connection.Open();
    return connection;
  }
};

// The provider was registered as "Fake Provider", yet both spellings here find it, so names match
// without regard to case. The braced password holds a semicolon to show that the backend receives
// the parsed value, a;b.
TEST_F(ConnectionTest, OpensTheBackendNamedByProviderOrElseByDriver) {
  for (const std::string text : {"Provider=fake provider;Password={a;b}", "Driver={FAKE PROVIDER};Password={a;b}"}) {
    Connection connection = open(text);
    EXPECT_TRUE(connection.IsOpen()) << text;
  }
  ASSERT_EQ(server->opened.size(), 2u);
  EXPECT_EQ(server->opened[1].value("Password"), "a;b");

  Connection unknown;
  unknown.setConnectionString("Driver={MySql ODBC 3.51 Driver};Provider=Nowhere");
  try {
    unknown.Open();
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::Unspecified);
    EXPECT_EQ(e.Description(), "Provider cannot be found. It may not be properly installed.");
  }
  // No backend was reached, but the failed lookup still leaves an entry in the connection's own
  // list.
  ASSERT_EQ(unknown.Errors().size(), 1u);
  EXPECT_EQ(unknown.Errors()[0].Number, ado::errc::Unspecified);
  EXPECT_FALSE(unknown.IsOpen());
}

TEST_F(ConnectionTest, ErrorsAreReplacedByEachFailureAndKeptThroughSuccesses) {
  // The error's own text, "no", stands apart from its two entries; the connection's list takes the
  // entries.
  server->openFailure = ado::Error(ado::errc::Unspecified, "Fake", "no",
                                   {ErrorEntry{ado::errc::Unspecified, 0, "general", "08001"},
                                    ErrorEntry{ado::errc::Unspecified, 18456, "Login failed", "28000"}});
  Connection connection;
  connection.setConnectionString("Provider=Fake Provider");
  EXPECT_THROW(connection.Open(), ado::Error);
  ASSERT_EQ(connection.Errors().size(), 2u);
  EXPECT_EQ(connection.Errors()[1].NativeError, 18456);

  // The fake throws this failure at every open until it is cleared.
  server->openFailure.reset();
  connection.Open();
  connection.Execute("create table t (a int)");
  EXPECT_EQ(connection.Errors().size(), 2u) << "a success leaves the list alone";

  server->failures.emplace("drop table x", fake::providerError(ado::errc::ErrorsInCommand, 1051, "Unknown table"));
  EXPECT_THROW(connection.Execute("drop table x"), ado::Error);
  // The two entries of the failed open are gone: a new failure replaces the list and does not add
  // to it.
  EXPECT_THAT(connection.Errors(), ElementsAre(ErrorEntry{ado::errc::ErrorsInCommand, 1051, "Unknown table", "HY000"}));

  Connection copy = connection;  // copies share one connection and its list
  EXPECT_EQ(copy.Errors().size(), 1u);
}

// The record set is still on its row when the connection closes, so the test shows that closing
// reaches readers in mid-use.
TEST_F(ConnectionTest, ClosingClosesItsRecordSetsAndRefusesWork) {
  server->results["select 1"] = {fake::Result{{fake::field("a")}, {{ado::Variant::fromInt(1)}}}};
  Connection connection = open();
  ado::Recordset rs = connection.Execute("select 1");
  ASSERT_TRUE(rs.IsOpen());
  connection.Close();
  EXPECT_FALSE(rs.IsOpen());
  EXPECT_FALSE(connection.IsOpen());
  connection.Close();  // again, harmlessly
  try {
    connection.Execute("select 1");
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::ConnectionClosed);
  }
  // Opening again needs no new connection string; the one set before closing is kept.
  connection.Open();
  EXPECT_TRUE(connection.Execute("select 1").IsOpen());
}

// The statement has no scripted result, so the fake returns a stream without fields, and the
// record set stays closed although the statement did reach the server.
TEST_F(ConnectionTest, AStatementWithoutRowsGivesAClosedRecordSet) {
  Connection connection = open();
  EXPECT_FALSE(connection.Execute("create table t (a int)").IsOpen());
  EXPECT_THAT(server->received, ElementsAre("create table t (a int)"));
}

TEST_F(ConnectionTest, CommandsRunOnTheirConnection) {
  server->results["sp_databases"] = {fake::Result{{fake::field("Database_Name")}, {{ado::Variant::fromText("m")}}}};
  ado::Command command;
  // The argument is a temporary that is gone after this line, so the command has to keep its own
  // share of the connection for Execute to work.
  command.setActiveConnection(open());
  command.setCommandText("sp_databases");
  command.setCommandType(ado::adCmdStoredProc);
  ado::Recordset rs = command.Execute();
  EXPECT_EQ(rs.Fields()["database_name"].Value().toText(), "m");
}

// The inner registration uses another spelling of the same name and so hides the outer one until
// its block ends. Each server then counts exactly one open: the second from inside the block, the
// first from after it.
TEST(ScopedProvider, PutsBackWhatWasThereBefore) {
  auto first = std::make_shared<fake::Server>();
  auto second = std::make_shared<fake::Server>();
  ado::provider::ScopedProvider outer("Scoped", std::make_shared<fake::Provider>(first));
  {
    ado::provider::ScopedProvider inner("SCOPED", std::make_shared<fake::Provider>(second));
    Connection c;
    c.setConnectionString("Provider=Scoped");
    c.Open();
  }
  Connection c;
  c.setConnectionString("Provider=Scoped");
  c.Open();
  EXPECT_EQ(first->opened.size(), 1u);
  EXPECT_EQ(second->opened.size(), 1u);
}

}  // namespace
