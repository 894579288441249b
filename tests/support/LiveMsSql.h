#pragma once
// A real MS SQL Server for live tests. TABLORA_TEST_MSSQL names it as "host,port,user,password"
// (everything after the third comma is the password, commas included), for example
//   TABLORA_TEST_MSSQL='db.example,1433,sa,Secret;1' ctest -R Live
// Without it the live tests are skipped. The login must be allowed to create databases.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Connection.h"

namespace testsupport {

struct LiveMsSqlServer {
  std::string host;
  int port = 1433;
  std::string user;
  std::string password;
};

// The server TABLORA_TEST_MSSQL names; nullopt when it is unset or empty.
std::optional<LiveMsSqlServer> liveMsSql();

// "Provider=SQLOLEDB.1;Password=...;User ID=...;Data Source=...;port=..." (";Database=..." last
// when given), as the engine builds it, the values quoted where they need it.
std::string liveMsSqlConnectionString(const LiveMsSqlServer& server, std::string_view database = {});

// A database with a unique name on the live server, dropped again at the end of its scope, with a
// connection to it. Needs the MS SQL provider registered under "SQLOLEDB.1".
class LiveMsSqlDatabase {
 public:
  explicit LiveMsSqlDatabase(const LiveMsSqlServer& server);
  ~LiveMsSqlDatabase();
  LiveMsSqlDatabase(const LiveMsSqlDatabase&) = delete;
  LiveMsSqlDatabase& operator=(const LiveMsSqlDatabase&) = delete;

  const std::string& name() const noexcept { return name_; }
  ado::Connection& connection() noexcept { return connection_; }
  std::string connectionString() const { return liveMsSqlConnectionString(server_, name_); }

 private:
  LiveMsSqlServer server_;
  std::string name_;
  ado::Connection connection_;
};

}  // namespace testsupport
