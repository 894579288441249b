/*
 * Builds the MS SQL Server and MySQL providers from the same settings; both SQLOLEDB names
 * register one makeMsSqlProvider result.
 */
#include "platform/odbc/Providers.h"

#include "platform/odbc/Backends.h"

namespace odbc {

void registerProviders(const DriverSettings& settings) {
  auto& registry = ado::provider::ProviderRegistry::instance();
  const auto msSql = makeMsSqlProvider(settings);
  registry.add("SQLOLEDB.1", msSql);
  registry.add("SQLOLEDB", msSql);
  registry.add("MySql ODBC 3.51 Driver", makeMySqlProvider(settings));
}

}  // namespace odbc
