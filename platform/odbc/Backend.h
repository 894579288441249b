#pragma once
// What one kind of server adds to the shared ODBC core. The core (OdbcProvider, ConnectionPool,
// StatementResults, PreparedStatement) owns the handles, runs statements, streams every result
// row by row, binds parameters and reads every diagnostic record; a backend fills in the parts
// that differ between servers and drivers:
//
//   connectionString  the driver's ODBC string from the engine's ADO properties. Build it with
//                     OdbcConnectionString so every value is braced; never log it.
//   connectFailure    the ado::Error of a failed connect, from every diagnostic record: its number
//                     (0x80004005) and its ProviderErrors arranged where the engine reads them.
//   statementFailure  the same for a failed statement, fetch, parameter or result: the ADO number
//                     follows the SQLSTATE and the server's number (0x80040E14, 0x80040E2F,
//                     timeouts 0x80040E31...).
//   describe          how a result column is shown (ADO type, size, precision, scale, nullable)
//                     and read (the Variant kind the core fetches it as).
//   quoteIdentifier   the server's identifier quotes, the closing quote doubled inside.
//   parameterTexts    (optional) how text parameters cross to the driver; UTF-16 by default.
//   terminatesTexts   (optional) statement texts and the connection string go to the driver
//                     ended by a NUL instead of with their length.
//   execute           (optional) how a statement's results are read; by default straight from
//                     the driver. A backend whose driver reads whole results into the client
//                     streams the large ones here.
//   catalog, columnsSchema, openTable
//                     the catalogue, the columns schema rowset and tables opened for adding rows;
//                     they run their own queries through the ConnectionPool they are given (with
//                     parameters for every outside value).
//
// Every failure the core meets is turned into ado::Error by the backend's two failure functions;
// the record sets then show its ProviderErrors as the connection's Errors list.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ado/ConnectionString.h"
#include "platform/ado/Error.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Variant.h"
#include "platform/odbc/Diagnostics.h"
#include "platform/odbc/TextEncoding.h"

namespace odbc {

class ConnectionPool;

// What the driver says of one result column (SQLDescribeColW and SQLColAttributeW).
struct ColumnDescription {
  std::string name;
  std::int16_t sqlType = 0;  // the concise type: SQL_INTEGER, SQL_WVARCHAR, SQL_TYPE_TIMESTAMP, ...
  std::uint64_t columnSize = 0;
  std::int16_t decimalDigits = 0;
  bool nullable = true;
  bool isUnsigned = false;
  std::string typeName;  // SQL_DESC_TYPE_NAME as the driver gives it: "mediumint", "year", "nvarchar", ...
};

// The Variant kind a column's values are fetched as.
enum class ValueReading {
  Integer,          // SQL_C_SBIGINT, kept as a signed 64-bit integer
  UnsignedInteger,  // SQL_C_UBIGINT
  Single,           // SQL_C_FLOAT
  Double,           // SQL_C_DOUBLE
  Decimal,          // text, kept exact as ado::Decimal
  Currency,         // text, kept exact as ado::Currency
  Boolean,          // SQL_C_BIT
  DateTime,         // text read by DateTime::parse (zero dates and fractions survive); other text stays Text
  Text,             // SQL_C_WCHAR in chunks, held as UTF-8
  Utf8Text,         // SQL_C_BINARY in chunks: the bytes as the client character set UTF-8 gives them
  Binary,           // SQL_C_BINARY in chunks
  Guid,             // text, held braced and in upper case: "{6F9619FF-8B86-D011-B42D-00C04FC964FF}"
};

struct ColumnReading {
  ado::provider::FieldInfo field;
  ValueReading reading = ValueReading::Text;
};

class Backend {
 public:
  virtual ~Backend() = default;

  virtual std::string connectionString(const ado::ConnectionProperties& properties) const = 0;
  // The string of the connections that run the statements which rightly run long.
  virtual std::string longConnectionString(const ado::ConnectionProperties& properties) const {
    return connectionString(properties);
  }
  virtual ado::Error connectFailure(const Diagnostics& records) const = 0;
  virtual ado::Error statementFailure(const Diagnostics& records) const = 0;
  virtual ColumnReading describe(const ColumnDescription& column) const = 0;
  virtual std::string quoteIdentifier(std::string_view name) const = 0;

  virtual std::unique_ptr<ado::provider::ResultStream> execute(const std::shared_ptr<ConnectionPool>& pool,
                                                               const std::string& text) const;

  virtual TextEncoding parameterTexts() const { return TextEncoding::Utf16; }
  virtual bool terminatesTexts() const { return false; }

  // Seconds a statement may run before it fails as a timeout; nullopt: no limit.
  virtual std::optional<int> queryTimeoutSeconds() const { return std::nullopt; }

  virtual std::shared_ptr<ado::provider::CatalogSource> catalog(const std::shared_ptr<ConnectionPool>& pool) const = 0;
  virtual std::unique_ptr<ado::provider::ResultStream> columnsSchema(
      const std::shared_ptr<ConnectionPool>& pool, const std::vector<ado::Variant>& restrictions) const = 0;
  // `source` is the table name in the server's identifier quotes.
  virtual std::unique_ptr<ado::provider::TableWriter> openTable(const std::shared_ptr<ConnectionPool>& pool,
                                                                const std::string& source) const = 0;
};

}  // namespace odbc
