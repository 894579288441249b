/*
 * Gives MySQL its own versions of five inherited virtual operations, so code that holds only the
 * base type reaches them; construction needs a host.
 */
#pragma once
#include "engine/DatabaseObject.h"

namespace engine {

class MySqlDatabase : public DatabaseObject {
 public:
  explicit MySqlDatabase(Host& host);

  std::optional<ado::Connection> OpenConnection(bool WithDbName) override;
  std::optional<NameList> GetDatabases() override;
  bool CreateDatabase(const std::string& Name) override;
  std::optional<NameList> GetTablesFromDatabase() override;
  void TransferToDest(IDatabase& Dest, const NameList& colSrcTables) override;
};

}  // namespace engine
