#pragma once
// The live MS SQL server of the tests: a real SQL Server when TABLORA_TEST_MSSQL names one as
// "host,port,user,password" (everything after the third comma is the password, commas included),
// for example
//   TABLORA_TEST_MSSQL='db.example,1433,sa,Secret;1' ctest -R Live
// otherwise the Babelfish server of the test run (TABLORA_TEST_BABELFISH names the file CTest's
// fixture wrote; a test binary run on its own starts a server of its own), when the Babelfish tool
// was found at configure time. Without either the live tests are skipped. The login must be
// allowed to create databases.
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Connection.h"

namespace testsupport {

// Which server answers: the tests expect SQL Server's documented behaviour, and Babelfish's where
// it is known to differ (BabelfishDifferences.h).
enum class LiveMsSqlKind { SqlServer, Babelfish };

struct LiveMsSqlServer {
  LiveMsSqlKind kind = LiveMsSqlKind::SqlServer;
  std::string host;
  int port = 1433;
  std::string user;
  std::string password;
};

// The server TABLORA_TEST_MSSQL names, else the test run's Babelfish server; nullopt when there is
// neither. Throws when the Babelfish tool is at hand but its server cannot be reached, so that the
// live tests fail instead of being skipped.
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
