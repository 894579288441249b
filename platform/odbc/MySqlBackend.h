#pragma once
// The MySQL and MariaDB backend over MariaDB Connector/ODBC.
#include "platform/odbc/Backend.h"
#include "platform/odbc/Providers.h"

namespace odbc {

class MySqlBackend : public Backend {
 public:
  // `bigIntAsInteger`: the engine's option bit 16384 of the connection this backend serves.
  MySqlBackend(DriverSettings settings, bool bigIntAsInteger)
      : settings_(std::move(settings)), bigIntAsInteger_(bigIntAsInteger) {}

  std::string connectionString(const ado::ConnectionProperties& properties) const override;
  std::string longConnectionString(const ado::ConnectionProperties& properties) const override;
  ado::Error connectFailure(const Diagnostics& records) const override;
  ado::Error statementFailure(const Diagnostics& records) const override;
  ColumnReading describe(const ColumnDescription& column) const override;
  std::string quoteIdentifier(std::string_view name) const override;
  // MariaDB Connector/ODBC 3.1 takes a UTF-16 unit whose low byte is D8 to DB for the start of a
  // surrogate pair when it measures a text of given length: a parameter gains bytes, a statement
  // or connection string holding such a character gains bytes from past its end or is refused.
  // Every connection's character set is utf8mb4 (mySqlOdbcConnectionString), so parameters go as
  // their UTF-8 bytes, which the driver passes on unchanged; a NUL-terminated text is measured
  // right.
  TextEncoding parameterTexts() const override { return TextEncoding::Utf8; }
  bool terminatesTexts() const override { return true; }
  std::unique_ptr<ado::provider::ResultStream> execute(const std::shared_ptr<ConnectionPool>& pool,
                                                       const std::string& text) const override;
  std::shared_ptr<ado::provider::CatalogSource> catalog(const std::shared_ptr<ConnectionPool>& pool) const override;
  std::unique_ptr<ado::provider::ResultStream> columnsSchema(
      const std::shared_ptr<ConnectionPool>& pool, const std::vector<ado::Variant>& restrictions) const override;
  std::unique_ptr<ado::provider::TableWriter> openTable(const std::shared_ptr<ConnectionPool>& pool,
                                                        const std::string& source) const override;

 private:
  DriverSettings settings_;
  bool bigIntAsInteger_;
};

}  // namespace odbc
