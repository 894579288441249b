/*
 * Checks how driver failures become ADO errors and how the engine's connection string is turned
 * into one for the driver. The first tests feed diagnostic records straight to the mapping
 * functions; the fixture's tests then provoke real failures on the server and read the
 * connection's Errors list. The remaining tests pass awkward user names, passwords and hosts
 * through the string and check that each arrives whole. Numbers matter in two places: the ADO
 * number classifies the failure, while the native number tells which server or client error it
 * was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/odbc/MySqlConnectionString.h"
#include "platform/odbc/MySqlErrors.h"
#include "tests/odbc/MySqlFixture.h"
#include "tests/support/ClosedPort.h"

namespace {

using testsupport::closedPort;
using testsupport::mariaDb;

// The first record's SQLSTATE decides the ADO number, and that number goes on the later records
// too: with HYT00 first, the 01000 record also carries AbortLimitReached. Each entry still keeps
// its own native number, text and SQLSTATE, and the description is the first record's.
TEST(MySqlErrorNumbers, FollowTheSqlStateAndKeepEveryRecord) {
  struct Case {
    const char* sqlState;
    std::int32_t number;
  };
  for (const Case& c : {Case{"23000", ado::errc::ErrorsInCommand}, Case{"42S01", ado::errc::ErrorsInCommand},
                        Case{"HY000", ado::errc::ErrorsInCommand}, Case{"HYT00", ado::errc::AbortLimitReached},
                        Case{"HYT01", ado::errc::AbortLimitReached}, Case{"08S01", ado::errc::Unspecified}}) {
    const ado::Error e = odbc::mySqlStatementError({{c.sqlState, 1234, "first"}, {"01000", 0, "second"}});
    EXPECT_EQ(e.Number(), c.number) << c.sqlState;
    ASSERT_EQ(e.ProviderErrors().size(), 2u);
    EXPECT_EQ(e.ProviderErrors()[1], (ado::ErrorEntry{c.number, 0, "second", "01000"}));
    EXPECT_EQ(e.Description(), "first");
  }
  // Connect errors are numbered Unspecified even for HY000, which gives ErrorsInCommand on a
  // statement. Native 2002 is rewritten to 2003.
  const ado::Error connect = odbc::mySqlConnectError({{"HY000", 2002, "Can't connect to server on 'x' (111)"}});
  EXPECT_EQ(connect.Number(), ado::errc::Unspecified);
  EXPECT_EQ(connect.ProviderErrors().at(0).NativeError, 2003) << "a socket failure reads as a server not reached";
}

class MySqlErrorsTest : public testsupport::MySqlTest {
 protected:
  MySqlErrorsTest() : MySqlTest("create table t (id int primary key)") {}

  // The engine's string, built as the engine builds it.
  static std::string engineString(const std::string& password, const std::string& user, const std::string& host,
                                  int port, const std::string& database) {
    // Values are spliced in as given, so a caller whose value may hold a semicolon, brace or quote
    // must pass it through connectionValue first.
    return "Driver={MySql ODBC 3.51 Driver};Password=" + password + ";User ID=" + user + ";Server=" + host +
           ";port=" + std::to_string(port) + ";option=16387;Database=" + database;
  }

  // The Errors list of a connection that failed to open.
  ado::ErrorList failedOpen(const std::string& text) {
    // The connection is local, so its list is returned by value. The thrown error and the
    // connection must report the same entries. An unexpected success records a failure and returns
    // an empty list, which callers check before reading the first entry.
    ado::Connection c;
    c.setConnectionString(text);
    try {
      c.Open();
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::Unspecified);
      EXPECT_EQ(e.ProviderErrors(), c.Errors());
      return c.Errors();
    }
    ADD_FAILURE() << "the connection opened";
    return {};
  }
};

TEST_F(MySqlErrorsTest, RefusedStatementsAndRowsCarryTheServersNumber) {
  ado::Connection c = connect();
  struct Case {
    const char* statement;
    std::int32_t native;
  };
  // All four statements run on one connection, so a refused statement must leave it usable for the
  // next.
  for (const Case& k : {Case{"insert into t values (1), (1)", 1062}, Case{"create table t (x int)", 1050},
                        Case{"selec 1", 1064}, Case{"drop table nothing", 1051}}) {
    try {
      c.Execute(k.statement);
      ADD_FAILURE() << k.statement;
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::ErrorsInCommand) << k.statement;
    }
    // Exactly one entry each time shows that the list is replaced by each failure rather than
    // growing over the loop.
    ASSERT_EQ(c.Errors().size(), 1u) << k.statement;
    EXPECT_EQ(c.Errors()[0].Number, ado::errc::ErrorsInCommand);
    EXPECT_EQ(c.Errors()[0].NativeError, k.native) << k.statement;
    // ODBC drivers put bracketed component names in front of their messages; the description must
    // come without them.
    EXPECT_EQ(c.Errors()[0].Description.find('['), std::string::npos) << c.Errors()[0].Description;
  }
  EXPECT_EQ(c.Errors()[0].Description, "Unknown table '" + db.name() + ".nothing'");
}

TEST_F(MySqlErrorsTest, FailedConnectsGiveTheNumbersTheEngineReadsInTheFirstEntry) {
  const auto& server = mariaDb();
  struct Case {
    std::string text;
    std::int32_t native;
  };
  // The localhost case expects the same 2003 as the numeric address, though a client library may
  // try a Unix socket for that name and report another number. The last two cases reach the server
  // and are refused by it, for the password and for the database.
  for (const Case& k :
       {Case{engineString(server.password, server.user, "127.0.0.1", closedPort(), ""), 2003},
        Case{engineString(server.password, server.user, "localhost", closedPort(), ""), 2003},
        Case{engineString("wrong", server.user, server.host, server.port, db.name()), 1045},
        Case{engineString(server.password, server.user, server.host, server.port, "no_such_db"), 1049}}) {
    const ado::ErrorList errors = failedOpen(k.text);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].NativeError, k.native) << errors[0].Description;
    EXPECT_EQ(errors[0].Number, ado::errc::Unspecified);
  }
}

TEST_F(MySqlErrorsTest, ValuesHoldingQuotesAndBracesReachTheDriverAsOneValue) {
  // Holds the characters that delimit or quote values in a connection string, and a doubled
  // closing brace, which a parser could wrongly fold into one. The SQL below doubles the single
  // quote to create the same password.
  const std::string password = "p;w{x}}y=z'\"";
  db.run("create user 'odd;{user}'@'%' identified by 'p;w{x}}y=z''\"'; grant all on `" + db.name() +
         "`.* to 'odd;{user}'@'%'");
  const auto& server = mariaDb();
  ado::Connection c = connect(engineString(ado::connectionValue(password), ado::connectionValue("odd;{user}"),
                                           server.host, server.port, db.name()));
  // current_user() gives the account that matched, so this text proves the user name arrived
  // unaltered, and the login itself proves the password did.
  EXPECT_EQ(c.Execute("select current_user()").Fields()[0].Value().toText(), "odd;{user}@%");
  // Accounts belong to the server, not to the scratch database, so this one is dropped by hand.
  db.run("drop user 'odd;{user}'@'%'");

  // A host that tries to add a keyword stays one value.
  const std::string hostile = "127.0.0.1};DATABASE={mysql";
  // Builds the driver's string without connecting, which is why the user can be a plain "u".
  // Reading it back must give the whole host and the original database; a host that broke out of
  // its value would set DATABASE to mysql.
  const auto odbc = odbc::mySqlOdbcConnectionString(
      ado::ConnectionProperties::parse(
          engineString(ado::connectionValue(password), "u", ado::connectionValue(hostile), server.port, db.name())),
      {});
  const auto read = ado::ConnectionProperties::parse(odbc);
  EXPECT_EQ(read.value("SERVER"), hostile);
  EXPECT_EQ(read.value("PWD"), password);
  EXPECT_EQ(read.value("DATABASE"), db.name());
  EXPECT_EQ(read.value("TCPIP"), "1");
  EXPECT_EQ(read.value("CHARSET"), "utf8mb4");
  EXPECT_EQ(read.value("DRIVER"), "MariaDB Unicode");

  // The client library reads ";" in a host as a list of hosts to try; the keyword stays inside it.
  try {
    // Either outcome is accepted, since it depends on how the client library treats the list. If
    // it opens, the database in use must still be the one asked for.
    ado::Connection opened = connect(engineString(ado::connectionValue(server.password), server.user,
                                                  ado::connectionValue(hostile), server.port, db.name()));
    EXPECT_EQ(opened.Execute("select database()").Fields()[0].Value().toText(), db.name());
  } catch (const ado::Error&) {
  }
  const ado::ErrorList errors = failedOpen(engineString(ado::connectionValue(server.password), server.user,
                                                        ado::connectionValue("no}such{host"), server.port, db.name()));
  ASSERT_FALSE(errors.empty());
  // The message quotes the host as the client library saw it, so the braces must come through
  // neither doubled nor cut.
  EXPECT_NE(errors[0].Description.find("'no}such{host'"), std::string::npos) << errors[0].Description;
}

TEST_F(MySqlErrorsTest, LocalhostGoesOverTcpToTheGivenPort) {
  const auto& server = mariaDb();
  ado::Connection c =
      connect(engineString(ado::connectionValue(server.password), server.user, "localhost", server.port, db.name()));
  EXPECT_EQ(c.Execute("select @@port").Fields()[0].Value().toInt64(), server.port);
  const std::string user = c.Execute("select user()").Fields()[0].Value().toText();
  EXPECT_NE(user.find("@127.0.0.1"), std::string::npos) << user;
}

}  // namespace
