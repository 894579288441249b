// Every wait on the MySQL side ends: the login, each answer of a statement, each lock wait. The
// bounds come from the driver settings; here they are a few seconds, so that no case waits long.
#include <gtest/gtest.h>
#include <signal.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <future>

#include "platform/ado/Connection.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/MySqlConnectionString.h"
#include "tests/support/MariaDb.h"

namespace {

using namespace std::chrono_literals;

odbc::DriverSettings shortBounds() {
  odbc::DriverSettings settings;
  settings.mySqlLoginTimeout = 2;
  settings.mySqlCommandTimeout = 2;
  settings.mySqlLongCommandTimeout = 60;
  return settings;
}

std::string connectionString(const std::string& host, int port, const std::string& user, const std::string& password,
                             const std::string& database) {
  return "Driver={MySql ODBC 3.51 Driver};Password=" + ado::connectionValue(password) +
         ";User ID=" + ado::connectionValue(user) + ";Server=" + host + ";port=" + std::to_string(port) +
         ";option=16387;Database=" + database;
}

// What `action` fails with; it must end, and end with a failure. A wait that does not end at all
// is the fault, so the watchdog is generous: it is no measure of speed.
template <typename Action>
ado::Error failureOf(Action action) {
  auto running = std::async(std::launch::async, [&]() -> std::optional<ado::Error> {
    try {
      action();
    } catch (const ado::Error& error) {
      return error;
    }
    return std::nullopt;
  });
  if (running.wait_for(120s) != std::future_status::ready) {
    ADD_FAILURE() << "the wait did not end";
    throw std::runtime_error("unbounded wait");
  }
  const std::optional<ado::Error> failure = running.get();
  if (!failure) throw std::runtime_error("the action did not fail");
  return *failure;
}

TEST(MySqlTimeouts, StatementsThatRightlyRunLongAreKnown) {
  struct Case {
    const char* statement;
    bool isLong;
  };
  for (const Case& c : {Case{"ALTER TABLE `t` ADD CONSTRAINT  `fk` FOREIGN KEY (`a`) REFERENCES `u` (`a`)", true},
                        Case{"  alter\ttable t add index (a)", true}, Case{"CREATE INDEX `i` ON `t` (`a`)", true},
                        Case{"create unique index i on t (a)", true}, Case{"ALTER DATABASE x", false},
                        Case{"CREATE TABLE `t` (`a` int)", false}, Case{"insert into t values (1)", false},
                        Case{"select * from `alter table`", false}, Case{"ALTERTABLE t", false}}) {
    EXPECT_EQ(odbc::isLongMySqlStatement(c.statement), c.isLong) << c.statement;
  }
}

TEST(MySqlTimeouts, TheDriverIsGivenEveryBound) {
  const auto properties = ado::ConnectionProperties::parse("Driver={MySql ODBC 3.51 Driver};Server=h;port=3306");
  const std::string bounds =
      "CONN_TIMEOUT={2};READ_TIMEOUT={7};WRITE_TIMEOUT={7};"
      "INITSTMT={SET SESSION lock_wait_timeout=2, innodb_lock_wait_timeout=2};";
  EXPECT_NE(odbc::mySqlOdbcConnectionString(properties, shortBounds()).find(bounds), std::string::npos);
  // The long statements wait longer for their answer, but no longer for a lock.
  EXPECT_NE(odbc::mySqlLongOdbcConnectionString(properties, shortBounds())
                .find("CONN_TIMEOUT={2};READ_TIMEOUT={65};WRITE_TIMEOUT={65};"
                      "INITSTMT={SET SESSION lock_wait_timeout=2, innodb_lock_wait_timeout=2};"),
            std::string::npos);
}

// Another session holds the table: a row, and a foreign key on a long statement's connection,
// give up after the lock wait bound with the timeout's number instead of waiting a day.
TEST(MySqlTimeouts, ALockHeldByAnotherSessionIsAwaitedWithinTheBound) {
  testsupport::ScratchDatabase db("locks", "create table t (id int primary key); create table u (id int primary key)");
  const auto& server = testsupport::mariaDb();
  const std::string text = connectionString(server.host, server.port, server.user, server.password, db.name());
  ado::provider::ScopedProvider provider{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider(shortBounds())};
  ado::Connection holder;
  holder.setConnectionString(text);
  holder.Open();
  holder.Execute("LOCK TABLES t WRITE, u WRITE");

  ado::Connection waiting;
  waiting.setConnectionString(text);
  waiting.Open();
  for (const char* statement :
       {"insert into t values (1)", "ALTER TABLE `u` ADD CONSTRAINT `fk` FOREIGN KEY (`id`) REFERENCES `t` (`id`)"}) {
    SCOPED_TRACE(statement);
    const ado::Error failure = failureOf([&] { waiting.Execute(statement); });
    EXPECT_EQ(failure.Number(), ado::errc::AbortLimitReached);
    ASSERT_FALSE(failure.ProviderErrors().empty());
    EXPECT_EQ(failure.ProviderErrors()[0].NativeError, 1205);
  }
  holder.Execute("UNLOCK TABLES");
  waiting.Execute("insert into t values (1)");
}

// A private server that the test can stop (SIGSTOP) and let go on (SIGCONT).
class FrozenServerTest : public testing::Test {
 protected:
  void SetUp() override {
    script = QStringLiteral(TABLORA_SOURCE_DIR "/tests/support/mariadb-server.sh");
    ASSERT_TRUE(folder.isValid());
    ASSERT_EQ(QProcess::execute(script, {"start", folder.path()}), 0);
    QFile env(folder.filePath("server.env"));
    ASSERT_TRUE(env.open(QIODevice::ReadOnly));
    while (!env.atEnd()) {
      const QString line = QString::fromUtf8(env.readLine()).trimmed();
      if (line.startsWith("PORT=")) port = line.mid(5).toInt();
    }
    QFile pidFile(folder.filePath("mysqld.pid"));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    pid = QString::fromUtf8(pidFile.readAll()).trimmed().toInt();
    ASSERT_GT(pid, 0);
    ASSERT_EQ(
        QProcess::execute("mariadb", {"--no-defaults", "--socket=" + folder.filePath("mysqld.sock"), "-uroot", "-e",
                                      ("create database frozen; create table frozen.t (id int primary key); "
                                       "insert into frozen.t values (1), (2)")}),
        0);
  }
  void TearDown() override {
    if (pid > 0) ::kill(pid, SIGCONT);
    QProcess::execute(script, {"stop", folder.path()});
  }

  std::string text() const { return connectionString("127.0.0.1", port, "tablora", "tablora-test", "frozen"); }

  QTemporaryDir folder{QStringLiteral("/tmp/tablora-frozen-XXXXXX")};
  QString script;
  int port = 0;
  pid_t pid = 0;
  ado::provider::ScopedProvider provider{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider(shortBounds())};
};

TEST_F(FrozenServerTest, AServerThatStopsAnsweringEndsTheStatementAndTheLoginWithinTheirBounds) {
  ado::Connection reading;
  reading.setConnectionString(text());
  reading.Open();
  ado::Connection writing;
  writing.setConnectionString(text());
  writing.Open();
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);

  const ado::Error read = failureOf([&] { reading.Execute("select * from t"); });
  EXPECT_EQ(read.Number(), ado::errc::AbortLimitReached) << read.Description();
  const ado::Error written = failureOf([&] { writing.Execute("insert into t values (3)"); });
  EXPECT_EQ(written.Number(), ado::errc::AbortLimitReached) << written.Description();

  const ado::Error login = failureOf([&] {
    ado::Connection another;
    another.setConnectionString(text());
    another.Open();
  });
  EXPECT_EQ(login.Number(), ado::errc::Unspecified) << login.Description();
  ASSERT_FALSE(login.ProviderErrors().empty());
  EXPECT_EQ(login.ProviderErrors()[0].NativeError, 2013) << login.ProviderErrors()[0].Description;

  // Once the server answers again, the connection that lost its link reconnects for the next
  // statement instead of failing on the lost one. (The insert may have been run after all: the
  // server had it, only its answer was not awaited.)
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  EXPECT_EQ(reading.Execute("select count(*) from t where id <= 2").Fields()[0].Value().toInt64(), 2);
}

}  // namespace
