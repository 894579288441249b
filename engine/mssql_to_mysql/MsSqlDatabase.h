#pragma once
#include <string>

#include "engine/DatabaseObject.h"

namespace engine {

// IDatabase for MS SQL Server: its connections and catalogue, and the transfer into MySQL.
class MsSqlDatabase : public DatabaseObject {
 public:
  explicit MsSqlDatabase(Host& host);

  std::optional<ado::Connection> OpenConnection(bool WithDbName) override;
  std::optional<NameList> GetDatabases() override;
  bool CreateDatabase(const std::string& Name) override;
  std::optional<NameList> GetTablesFromDatabase() override;
  void TransferToDest(IDatabase& Dest, const NameList& colSrcTables) override;

  // The ADO connection string of the settings. It holds the password: never log or show it.
  std::string connectionString(bool WithDbName) const;

 private:
  void reportConnectionFailure(const ado::Error& failure);
};

}  // namespace engine
