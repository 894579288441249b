/*
 * Finds the live MS SQL server for a test run and makes throwaway databases on it. liveMsSql()
 * tries a server named in the environment, then a fixture's file, then a private Babelfish server
 * it starts itself, and hands back the login. LiveMsSqlDatabase creates its database over a short
 * connection that names no database, then holds a connection of its own until the destructor drops
 * the database.
 */
#include "tests/support/LiveMsSql.h"

#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

#include "platform/ado/ConnectionString.h"

namespace testsupport {

namespace {

LiveMsSqlServer namedSqlServer(const std::string& text) {
  const std::size_t first = text.find(',');
  const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  // Handing npos on lets one check of the last comma cover all three. A plain npos + 1 would wrap
  // to 0: for "h,1433" the third search would find the first comma again and the text would pass.
  const std::size_t third = second == std::string::npos ? second : text.find(',', second + 1);
  if (third == std::string::npos) {
    throw std::invalid_argument("TABLORA_TEST_MSSQL must read host,port,user,password");
  }
  LiveMsSqlServer server;
  // In "h,1433,sa,p,q" the commas that count are at 1, 6 and 9, so the port is the 4 characters
  // from 2, the user the 2 from 7, and the password "p,q".
  server.host = text.substr(0, first);
  server.port = std::stoi(text.substr(first + 1, second - first - 1));
  server.user = text.substr(second + 1, third - second - 1);
  server.password = text.substr(third + 1);
  return server;
}

LiveMsSqlServer readBabelfishEnv(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read the Babelfish server's " + path);
  LiveMsSqlServer server;
  server.kind = LiveMsSqlKind::Babelfish;
  for (std::string line; std::getline(file, line);) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    // Only the first '=' splits the line, so PASSWORD=a=b gives "a=b".
    const std::string value = line.substr(eq + 1);
    if (key == "HOST")
      server.host = value;
    else if (key == "PORT")
      server.port = std::stoi(value);
    else if (key == "USER")
      server.user = value;
    else if (key == "PASSWORD")
      server.password = value;
  }
  // A file without PORT still passes and keeps the struct's default of 1433.
  if (server.host.empty() || server.user.empty()) throw std::runtime_error(path + " names no Babelfish server");
  return server;
}

// A Babelfish server of this process's own, for a test binary run outside CTest.
class OwnBabelfish {
 public:
  OwnBabelfish() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder for Babelfish");
    if (QProcess::execute(script(), {"start", dir_.path()}) != 0)
      throw std::runtime_error("the private Babelfish server did not start");
  }
  // The stop script runs before dir_ is destroyed, while the folder it is given still exists.
  ~OwnBabelfish() { QProcess::execute(script(), {"stop", dir_.path()}); }
  OwnBabelfish(const OwnBabelfish&) = delete;
  OwnBabelfish& operator=(const OwnBabelfish&) = delete;
  std::string envFile() const { return dir_.filePath("server.env").toStdString(); }

 private:
  static QString script() { return QStringLiteral(TABLORA_BABELFISH_TOOL "/babelfish-server.sh"); }
  QTemporaryDir dir_;  // under the system's temporary folder: short, and reachable by the server's user
};

}  // namespace

std::optional<LiveMsSqlServer> liveMsSql() {
  if (const char* named = std::getenv("TABLORA_TEST_MSSQL"); named != nullptr && *named != '\0') {
    return namedSqlServer(named);
  }
  if (const char* fixture = std::getenv("TABLORA_TEST_BABELFISH"); fixture != nullptr && *fixture != '\0') {
    return readBabelfishEnv(fixture);
  }
  if (std::string_view(TABLORA_BABELFISH_TOOL).empty()) return std::nullopt;
  // Built on the first call that gets this far and stopped at process exit, so later calls share
  // one server. If the start throws, the next call tries again.
  static const OwnBabelfish own;
  return readBabelfishEnv(own.envFile());
}

std::string liveMsSqlConnectionString(const LiveMsSqlServer& server, std::string_view database) {
  std::string text = "Provider=SQLOLEDB.1;Password=" + ado::connectionValue(server.password) +
                     ";User ID=" + ado::connectionValue(server.user) +
                     ";Data Source=" + ado::connectionValue(server.host) + ";port=" + std::to_string(server.port);
  if (!database.empty()) text += ";Database=" + ado::connectionValue(database);
  return text;
}

namespace {

// Twelve random hex digits keep parallel runs apart, and the name needs no escaping inside
// [brackets].
std::string uniqueName() {
  std::random_device random;
  std::string name = "tablora_live_";
  for (int i = 0; i < 12; ++i) name += "0123456789abcdef"[random() % 16];
  return name;
}

void runOnMaster(const LiveMsSqlServer& server, const std::string& statement) {
  ado::Connection master;
  master.setConnectionString(liveMsSqlConnectionString(server));
  master.Open();
  master.Execute(statement);
  master.Close();
}

// Babelfish may refuse a CREATE DATABASE that runs beside another one
// (differs::concurrentDatabaseCreation); SQL Server never does.
void createDatabase(const LiveMsSqlServer& server, const std::string& name) {
  // Waits 100 ms after the first refusal, 200 ms after the second and so on, 19 seconds in all,
  // before the 20th refusal is thrown on. Other errors are thrown on at once.
  for (int attempt = 1;; ++attempt) {
    try {
      runOnMaster(server, "create database [" + name + "]");
      return;
    } catch (const ado::Error& error) {
      const bool concurrent = error.Description().find("tuple concurrently updated") != std::string::npos;
      if (server.kind != LiveMsSqlKind::Babelfish || !concurrent || attempt == 20) throw;
      std::this_thread::sleep_for(std::chrono::milliseconds(100 * attempt));
    }
  }
}

}  // namespace

LiveMsSqlDatabase::LiveMsSqlDatabase(const LiveMsSqlServer& server) : server_(server), name_(uniqueName()) {
  createDatabase(server_, name_);
  connection_.setConnectionString(connectionString());
  connection_.Open();
}

LiveMsSqlDatabase::~LiveMsSqlDatabase() {
  // An open connection keeps the database in use, and one in use cannot be dropped; single_user
  // with rollback immediate throws out whatever other connections the test left.
  connection_.Close();
  try {
    runOnMaster(server_, "alter database [" + name_ + "] set single_user with rollback immediate; drop database [" +
                             name_ + "]");
  } catch (const ado::Error&) {
    // A database left behind is only litter on the test server; the test has its result.
  }
}

}  // namespace testsupport
