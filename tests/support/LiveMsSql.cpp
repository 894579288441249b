#include "tests/support/LiveMsSql.h"

#include <cstdlib>
#include <random>
#include <stdexcept>

#include "platform/ado/ConnectionString.h"

namespace testsupport {

std::optional<LiveMsSqlServer> liveMsSql() {
  const char* variable = std::getenv("TABLORA_TEST_MSSQL");
  if (variable == nullptr || *variable == '\0') return std::nullopt;
  const std::string text = variable;
  const std::size_t first = text.find(',');
  const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
  const std::size_t third = second == std::string::npos ? second : text.find(',', second + 1);
  if (third == std::string::npos) {
    throw std::invalid_argument("TABLORA_TEST_MSSQL must read host,port,user,password");
  }
  LiveMsSqlServer server;
  server.host = text.substr(0, first);
  server.port = std::stoi(text.substr(first + 1, second - first - 1));
  server.user = text.substr(second + 1, third - second - 1);
  server.password = text.substr(third + 1);
  return server;
}

std::string liveMsSqlConnectionString(const LiveMsSqlServer& server, std::string_view database) {
  std::string text = "Provider=SQLOLEDB.1;Password=" + ado::connectionValue(server.password) +
                     ";User ID=" + ado::connectionValue(server.user) +
                     ";Data Source=" + ado::connectionValue(server.host) + ";port=" + std::to_string(server.port);
  if (!database.empty()) text += ";Database=" + ado::connectionValue(database);
  return text;
}

namespace {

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

}  // namespace

LiveMsSqlDatabase::LiveMsSqlDatabase(const LiveMsSqlServer& server) : server_(server), name_(uniqueName()) {
  runOnMaster(server_, "create database [" + name_ + "]");
  connection_.setConnectionString(connectionString());
  connection_.Open();
}

LiveMsSqlDatabase::~LiveMsSqlDatabase() {
  connection_.Close();
  try {
    runOnMaster(server_, "alter database [" + name_ + "] set single_user with rollback immediate; drop database [" +
                             name_ + "]");
  } catch (const ado::Error&) {
    // A database left behind is only litter on the test server; the test has its result.
  }
}

}  // namespace testsupport
