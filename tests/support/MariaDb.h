#pragma once
// The private MariaDB server of the test run, and scratch databases on it.
#include <string>
#include <string_view>

namespace testsupport {

struct MariaDbServer {
  std::string host;  // 127.0.0.1: the tests go over TCP, as the program does
  int port = 0;
  std::string socket;
  std::string user;  // may do anything
  std::string password;
  std::string limitedUser;  // may log in, but not create databases
  std::string limitedPassword;
};

// The server CTest's fixture started (TABLORA_TEST_MARIADB names its server.env). A test binary run
// on its own starts a server of its own for its lifetime.
const MariaDbServer& mariaDb();

// Runs SQL statements (a script, separated by ";") through the mariadb client as the full user.
// Throws std::runtime_error with the client's message when a statement fails.
std::string runSql(std::string_view script, std::string_view database = {});

// A new database with a unique name, dropped again at the end of its scope.
class ScratchDatabase {
 public:
  explicit ScratchDatabase(std::string_view prefix = "t", std::string_view fixtureScript = {});
  ~ScratchDatabase();
  ScratchDatabase(const ScratchDatabase&) = delete;
  ScratchDatabase& operator=(const ScratchDatabase&) = delete;

  const std::string& name() const noexcept { return name_; }
  // Runs a script inside the database; returns the client's tab-separated output.
  std::string run(std::string_view script) const { return runSql(script, name_); }

 private:
  std::string name_;
};

// "Driver={MySql ODBC 3.51 Driver};Password=...;User ID=...;Server=...;port=...;option=16387"
// for the full user, with ";Database=name" when a name is given.
std::string mySqlConnectionString(std::string_view database = {});

}  // namespace testsupport
