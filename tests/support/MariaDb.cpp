/*
 * Gives the tests a MariaDB server and scratch databases on it. mariaDb() settles once per process
 * which server is used, and the other functions take their login from it. SQL goes through the
 * command-line client over the server's socket, while mySqlConnectionString() describes the same
 * server by host and port for code that connects through ado. ScratchDatabase ties a database's
 * life to a scope by way of runSql().
 */
#include "tests/support/MariaDb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/ado/ConnectionString.h"

namespace testsupport {

namespace {

MariaDbServer readServerEnv(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
  MariaDbServer server;
  for (const QByteArray& raw : file.readAll().split('\n')) {
    // Trimming also removes a carriage return at the line's end. Lines without '=' and unknown
    // keys are skipped, and a missing key leaves its field at the default.
    const QByteArray line = raw.trimmed();
    const auto eq = line.indexOf('=');
    if (eq < 0) continue;
    const std::string key = line.left(eq).toStdString();
    const std::string value = line.mid(eq + 1).toStdString();
    if (key == "HOST")
      server.host = value;
    else if (key == "PORT")
      server.port = std::stoi(value);
    else if (key == "SOCKET")
      server.socket = value;
    else if (key == "USER")
      server.user = value;
    else if (key == "PASSWORD")
      server.password = value;
    else if (key == "LIMITED_USER")
      server.limitedUser = value;
    else if (key == "LIMITED_PASSWORD")
      server.limitedPassword = value;
  }
  return server;
}

// A server of this process's own, for a test binary run outside CTest.
class OwnServer {
 public:
  OwnServer() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for MariaDB");
    script_ = QStringLiteral(TABLORA_SOURCE_DIR "/tests/support/mariadb-server.sh");
    if (QProcess::execute(script_, {"start", dir_.path()}) != 0)
      throw std::runtime_error("the private MariaDB server did not start");
  }
  OwnServer(const OwnServer&) = delete;
  OwnServer& operator=(const OwnServer&) = delete;
  // The folder must outlive the stop script, which is given its path; dir_ is destroyed only after
  // this body.
  ~OwnServer() { QProcess::execute(script_, {"stop", dir_.path()}); }
  QString envFile() const { return dir_.filePath("server.env"); }

 private:
  QTemporaryDir dir_;
  QString script_;
};

}  // namespace

const MariaDbServer& mariaDb() {
  static const MariaDbServer server = [] {
    const QString env = qEnvironmentVariable("TABLORA_TEST_MARIADB");
    // A variable that names a file which does not exist is treated like an unset one, and a
    // private server is started.
    if (!env.isEmpty() && QFile::exists(env)) return readServerEnv(env);
    // Static, so the server keeps running after the lambda returns and is stopped at process exit.
    static OwnServer own;
    return readServerEnv(own.envFile());
  }();
  return server;
}

std::string runSql(std::string_view script, std::string_view database) {
  const MariaDbServer& server = mariaDb();
  // The client accepts --no-defaults only as its first option; it keeps a user's own option files
  // from changing the result.
  QStringList args{"--no-defaults",
                   "--batch",
                   "--skip-column-names",
                   "--default-character-set=utf8mb4",
                   "--socket=" + QString::fromStdString(server.socket),
                   "-u" + QString::fromStdString(server.user)};
  if (!database.empty()) args << "--database=" + QString::fromUtf8(database.data(), static_cast<int>(database.size()));
  QProcess client;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The password travels in the environment, as an argument would show in the process list.
  environment.insert("MYSQL_PWD", QString::fromStdString(server.password));
  client.setProcessEnvironment(environment);
  client.start("mariadb", args);
  if (!client.waitForStarted()) throw std::runtime_error("the mariadb client did not start");
  client.write(script.data(), static_cast<qint64>(script.size()));
  // The client reads statements until its input ends, so without this the wait below would not
  // return.
  client.closeWriteChannel();
  // -1 waits without limit; the default would give up after 30 seconds, too soon for a slow
  // script.
  client.waitForFinished(-1);
  const QByteArray out = client.readAllStandardOutput();
  if (client.exitStatus() != QProcess::NormalExit || client.exitCode() != 0)
    throw std::runtime_error("SQL failed: " + client.readAllStandardError().toStdString());
  return out.toStdString();
}

ScratchDatabase::ScratchDatabase(std::string_view prefix, std::string_view fixtureScript) {
  static std::atomic<int> counter{0};
  // Gives names such as t_4711_0_1a2b3c4d: the process id separates test binaries, the counter the
  // databases within one, and the random part runs that get the same process id.
  name_ = std::string(prefix) + "_" + std::to_string(QCoreApplication::applicationPid()) + "_" +
          std::to_string(counter++) + "_" + QUuid::createUuid().toString(QUuid::Id128).left(8).toStdString();
  runSql("CREATE DATABASE `" + name_ + "`");
  if (!fixtureScript.empty()) run(fixtureScript);
}

ScratchDatabase::~ScratchDatabase() {
  try {
    // IF EXISTS, since the test may have dropped the database itself.
    runSql("DROP DATABASE IF EXISTS `" + name_ + "`");
  } catch (const std::exception&) {
    // A database left behind is removed with the server's data folder at the end of the run.
  }
}

std::string mySqlConnectionString(std::string_view database) {
  const MariaDbServer& server = mariaDb();
  std::string text = "Driver={MySql ODBC 3.51 Driver};Password=" + ado::connectionValue(server.password) +
                     ";User ID=" + ado::connectionValue(server.user) + ";Server=" + server.host +
                     ";port=" + std::to_string(server.port) + ";option=16387";
  if (!database.empty()) text += ";Database=" + ado::connectionValue(database);
  return text;
}

}  // namespace testsupport
