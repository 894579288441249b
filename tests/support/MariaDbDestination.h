#pragma once
// The destination as a transfer from MS SQL sees it: only OpenConnection is used, here on a
// database of the test run's MariaDB server with the MySQL side's connection string.
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/DatabaseObject.h"
#include "tests/support/MariaDb.h"

namespace testsupport {

class MariaDbDestination final : public engine::DatabaseObject {
 public:
  MariaDbDestination(engine::Host& host, std::string database) : DatabaseObject(host) {
    setDbName(std::move(database));
  }
  std::optional<ado::Connection> OpenConnection(bool WithDbName) override {
    ++opened;
    if (refuse) return std::nullopt;
    ado::Connection connection;
    connection.setConnectionString(mySqlConnectionString(WithDbName ? DbName() : std::string()));
    connection.Open();
    last = connection;
    return connection;
  }
  std::optional<engine::NameList> GetDatabases() override { throw std::logic_error("not used"); }
  bool CreateDatabase(const std::string&) override { throw std::logic_error("not used"); }
  std::optional<engine::NameList> GetTablesFromDatabase() override { throw std::logic_error("not used"); }
  void TransferToDest(IDatabase&, const engine::NameList&) override { throw std::logic_error("not used"); }

  bool refuse = false;                  // OpenConnection gives none
  int opened = 0;                       // how often it was asked
  std::optional<ado::Connection> last;  // shares the connection handed out
};

}  // namespace testsupport
