#pragma once
// The catalogue and the columns schema rowset of MS SQL Server, read from its system views. Both
// show the tables and views of the login's default schema, as SQLOLEDB and ADOX showed them.
#include <memory>
#include <vector>

#include "platform/ado/Provider.h"
#include "platform/odbc/ConnectionPool.h"

namespace odbc {

class MsSqlCatalog final : public ado::provider::CatalogSource {
 public:
  explicit MsSqlCatalog(std::shared_ptr<ConnectionPool> pool) : pool_(std::move(pool)) {}

  // "TABLE", "VIEW" or "SYSTEM TABLE" (shipped with the server), by type, then name.
  std::vector<ado::provider::TableEntry> tables() override;
  std::vector<ado::Column> columns(const std::string& table) override;  // by column_id
  std::vector<ado::Index> indexes(const std::string& table) override;   // primary key, unique, the rest; by name
  std::vector<ado::Key> keys(const std::string& table) override;        // primary, unique and foreign; by name

 private:
  std::shared_ptr<ConnectionPool> pool_;
};

// Restrictions (catalog, schema, table, column), each Empty or Null for none; names compare as the
// database's collation compares. Without a schema, the login's default schema.
std::unique_ptr<ado::provider::ResultStream> msSqlColumnsSchema(ConnectionPool& pool,
                                                                const std::vector<ado::Variant>& restrictions);

}  // namespace odbc
