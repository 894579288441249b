#pragma once
// MS SQL Server over the FreeTDS ODBC driver: what this server adds to the shared ODBC core.
#include "platform/odbc/Backend.h"
#include "platform/odbc/Providers.h"

namespace odbc {

class MsSqlBackend final : public Backend {
 public:
  explicit MsSqlBackend(DriverSettings settings) : settings_(std::move(settings)) {}

  std::string connectionString(const ado::ConnectionProperties& properties) const override;
  ado::Error connectFailure(const Diagnostics& records) const override;
  ado::Error statementFailure(const Diagnostics& records) const override;
  // Types go by the server's type name (which FreeTDS reports), so that each column gets the
  // catalogue's ADO type; dates, times and offsets of the 2008 types are read as their ISO text.
  ColumnReading describe(const ColumnDescription& column) const override;
  std::string quoteIdentifier(std::string_view name) const override;
  // ADO's CommandTimeout: a statement that runs longer fails with 0x80040E31.
  std::optional<int> queryTimeoutSeconds() const override { return 30; }

  std::shared_ptr<ado::provider::CatalogSource> catalog(const std::shared_ptr<ConnectionPool>& pool) const override;
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(
      const std::shared_ptr<ConnectionPool>& pool, const std::vector<ado::Variant>& restrictions) const override;
  // The engine sends rows to MS SQL Server as INSERT statements; tables are not opened for them.
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::shared_ptr<ConnectionPool>& pool,
                                                        const std::string& source) const override;

 private:
  DriverSettings settings_;
};

}  // namespace odbc
