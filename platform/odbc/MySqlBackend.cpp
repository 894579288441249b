/*
 * Joins the MySQL-specific helpers to the ODBC provider: most methods hand their arguments to one
 * function and add the stored settings or the big-integer flag. The provider at the end reads that
 * flag from each connection's properties and opens the session through one of two backends. The
 * flag then follows the connection into its column descriptions, catalogue, columns schema and
 * table writers, so these work from one setting. Statements take one of three routes, chosen in
 * execute.
 */
#include "platform/odbc/MySqlBackend.h"

#include "platform/odbc/Backends.h"
#include "platform/odbc/ConnectionPool.h"
#include "platform/odbc/MySqlCatalog.h"
#include "platform/odbc/MySqlConnectionString.h"
#include "platform/odbc/MySqlErrors.h"
#include "platform/odbc/MySqlNames.h"
#include "platform/odbc/MySqlTableScan.h"
#include "platform/odbc/MySqlTableWriter.h"
#include "platform/odbc/MySqlTypes.h"
#include "platform/odbc/OdbcProvider.h"
#include "platform/odbc/StatementResults.h"

namespace odbc {

std::string MySqlBackend::connectionString(const ado::ConnectionProperties& properties) const {
  return mySqlOdbcConnectionString(properties, settings_);
}

std::string MySqlBackend::longConnectionString(const ado::ConnectionProperties& properties) const {
  return mySqlLongOdbcConnectionString(properties, settings_);
}
ado::Error MySqlBackend::connectFailure(const Diagnostics& records) const {
  return mySqlConnectError(records);
}
ado::Error MySqlBackend::statementFailure(const Diagnostics& records) const {
  return mySqlStatementError(records);
}
ColumnReading MySqlBackend::describe(const ColumnDescription& column) const {
  return mySqlColumnReading(column, bigIntAsInteger_);
}
std::string MySqlBackend::quoteIdentifier(std::string_view name) const {
  return mySqlQuoted(name);
}

std::unique_ptr<ado::provider::ResultStream> MySqlBackend::execute(const std::shared_ptr<ConnectionPool>& pool,
                                                                   const std::string& text) const {
  // The table scan is tried first; when the text selects no such table, or the scan comes back
  // null, control falls through to the ordinary routes below.
  if (const auto selected = selectedTable(text))
    if (auto scan = scanMySqlTable(pool, *selected)) return scan;
  // Tested before the plain query because such a text goes to a connection from acquireLong; it
  // runs there with an empty parameter list.
  if (isLongMySqlStatement(text))
    return std::make_unique<StatementResults>(pool->acquireLong(), text, std::vector<ado::Variant>{});
  return pool->query(text);
}

std::shared_ptr<ado::provider::CatalogSource> MySqlBackend::catalog(const std::shared_ptr<ConnectionPool>& pool) const {
  return makeMySqlCatalog(pool, bigIntAsInteger_);
}
std::unique_ptr<ado::provider::ResultStream> MySqlBackend::columnsSchema(
    const std::shared_ptr<ConnectionPool>& pool, const std::vector<ado::Variant>& restrictions) const {
  return mySqlColumnsSchema(*pool, restrictions, bigIntAsInteger_);
}
std::unique_ptr<ado::provider::TableWriter> MySqlBackend::openTable(const std::shared_ptr<ConnectionPool>& pool,
                                                                    const std::string& source) const {
  return openMySqlTable(pool, source, bigIntAsInteger_);
}

namespace {

// The option bits differ from one connection string to the next, so each opens with a backend
// of its own settings.
class MySqlProvider : public ado::provider::Provider {
 public:
  explicit MySqlProvider(DriverSettings settings) : settings_(std::move(settings)) {}
  std::unique_ptr<ado::provider::Session> open(const ado::ConnectionProperties& properties) override {
    // Only this one bit counts: options of 16387 (16384 + 3) choose the big-integer provider,
    // options of 3 the plain one.
    const bool bigIntAsInteger = (mySqlOptionBits(properties) & mySqlOptionBigIntAsInt) != 0;
    // A reference, so that the assignment below fills the member itself and later connections with
    // the same bit reuse that provider.
    auto& provider = bigIntAsInteger ? bigIntAsIntegerProvider_ : plainProvider_;
    // settings_ is copied, not moved, because the other provider may still have to be built from
    // it.
    if (!provider)
      provider = std::make_unique<OdbcProvider>(std::make_shared<MySqlBackend>(settings_, bigIntAsInteger));
    return provider->open(properties);
  }

 private:
  DriverSettings settings_;
  std::unique_ptr<OdbcProvider> plainProvider_;
  std::unique_ptr<OdbcProvider> bigIntAsIntegerProvider_;
};

}  // namespace

std::shared_ptr<ado::provider::Provider> makeMySqlProvider(const DriverSettings& settings) {
  return std::make_shared<MySqlProvider>(settings);
}

}  // namespace odbc
