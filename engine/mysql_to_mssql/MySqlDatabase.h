#pragma once
// The MySQL (and MariaDB) side: connections and catalogue, and the transfer into MS SQL Server.
#include "engine/DatabaseObject.h"

namespace engine {

class MySqlDatabase : public DatabaseObject {
 public:
  explicit MySqlDatabase(Host& host);

  // MySQL has no integrated-security log-on: both fail with ado::Error 11 "Invalid Property Access".
  bool WinNTAuthentication() const override;
  void setWinNTAuthentication(bool value) override;

  std::optional<ado::Connection> OpenConnection(bool WithDbName) override;
  std::optional<NameList> GetDatabases() override;
  bool CreateDatabase(const std::string& Name) override;
  std::optional<NameList> GetTablesFromDatabase() override;
  void TransferToDest(IDatabase& Dest, const NameList& colSrcTables) override;
};

}  // namespace engine
