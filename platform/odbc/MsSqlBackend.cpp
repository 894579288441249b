/*
 * Fits MS SQL Server to the shared ODBC core. Connection text, errors, catalogue and columns
 * schema are handed on to the MsSql helpers, while the types of result columns are worked out
 * here. For those, describe first turns what the driver says into a system-view description, and
 * from that takes both the ADO field and the way its values are read. The settings given to
 * makeMsSqlProvider stay in the backend and go into each connection string.
 */
#include "platform/odbc/MsSqlBackend.h"

#include <sqlext.h>
#include <sqlucode.h>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/Enclosed.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/MsSqlCatalog.h"
#include "platform/odbc/MsSqlConnectionString.h"
#include "platform/odbc/MsSqlDiagnostics.h"
#include "platform/odbc/MsSqlTypes.h"
#include "platform/odbc/OdbcProvider.h"

namespace odbc {

namespace {

// FreeTDS's codes for the driver-specific types of MS SQL Server.
constexpr std::int16_t ssVariant = -150;
constexpr std::int16_t ssUdt = -151;
constexpr std::int16_t ssXml = -152;
constexpr std::int16_t ssTime2 = -154;
constexpr std::int16_t ssTimestampOffset = -155;

// The type name when the driver gives none the table knows: from the ODBC type.
std::string typeNameOf(std::int16_t sqlType) {
  switch (sqlType) {
    case SQL_BIT:
      return "bit";
    case SQL_TINYINT:
      return "tinyint";
    case SQL_SMALLINT:
      return "smallint";
    case SQL_INTEGER:
      return "int";
    case SQL_BIGINT:
      return "bigint";
    case SQL_REAL:
      return "real";
    // In ODBC both of these are 8-byte numbers, which is SQL Server's float; its 4-byte type is
    // real, above.
    case SQL_FLOAT:
    case SQL_DOUBLE:
      return "float";
    case SQL_DECIMAL:
      return "decimal";
    case SQL_NUMERIC:
      return "numeric";
    case SQL_TYPE_TIMESTAMP:
      return "datetime";
    case SQL_TYPE_DATE:
      return "date";
    case ssTime2:
    case SQL_TYPE_TIME:
      return "time";
    case ssTimestampOffset:
      return "datetimeoffset";
    case SQL_CHAR:
      return "char";
    case SQL_VARCHAR:
      return "varchar";
    case SQL_LONGVARCHAR:
      return "text";
    case SQL_WCHAR:
      return "nchar";
    case SQL_WVARCHAR:
      return "nvarchar";
    case SQL_WLONGVARCHAR:
      return "ntext";
    case ssXml:
      return "xml";
    case SQL_BINARY:
      return "binary";
    case SQL_GUID:
      return "uniqueidentifier";
    case ssVariant:
      return "sql_variant";
    case SQL_LONGVARBINARY:
      return "image";
    default:
      return "varbinary";  // SQL_VARBINARY, and the CLR types (ssUdt), which come as bytes
  }
}

// Types that systemColumn gives the length max whatever size the driver reports, as long as the
// name is one that takes a length: a varchar reported as SQL_LONGVARCHAR becomes varchar(max).
bool isLongType(std::int16_t sqlType) {
  return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR || sqlType == SQL_LONGVARBINARY ||
         sqlType == ssXml || sqlType == ssUdt;
}

// The system view's description of a result column, from what the driver says of it.
MsSqlSystemColumn systemColumn(const ColumnDescription& column) {
  // Lower case, because the name is compared with lower-case literals from here on.
  std::string name = ado::lowerCase(column.typeName);
  if (const std::size_t blank = name.find(' '); blank != std::string::npos) name.resize(blank);  // "int identity"
  // Done before the size and argument rules, so that they also apply to a name derived from the
  // ODBC type.
  if (!msSqlSystemType(name)) name = typeNameOf(column.sqlType);
  const std::uint64_t size = column.columnSize;
  // FreeTDS names the small forms after the large ones; their precision tells them apart.
  if (name == "money" && size == 10) name = "smallmoney";
  // The size is the width of the value as text: 16 is yyyy-mm-dd hh:mm, without seconds, which is
  // all that smalldatetime keeps.
  if (name == "datetime" && size == 16) name = "smalldatetime";

  std::string arguments;
  if (name == "decimal" || name == "numeric") {
    // Precision, then scale: size 10 with 2 decimal digits gives "10,2".
    arguments = std::to_string(size) + "," + std::to_string(column.decimalDigits);
  } else if (name == "time" || name == "datetime2" || name == "datetimeoffset") {
    // Only the digits of the fractional seconds count here, so datetime2(7) gives "7".
    arguments = std::to_string(column.decimalDigits);
  } else if (name == "char" || name == "varchar" || name == "nchar" || name == "nvarchar" || name == "binary" ||
             name == "varbinary") {
    // A size of 0 or above 8000, the longest length that can be declared, means no fixed limit: 50
    // gives "50", while 0 and 2147483647 both give "max".
    const bool max = isLongType(column.sqlType) || size == 0 || size > 8000;
    arguments = max ? "max" : std::to_string(size);
  }
  // If the arguments are not accepted, the type is taken without them. The fallback is evaluated
  // even when the first lookup succeeds, so the plain name must be known each time; a name added
  // to typeNameOf therefore has to be in the table too.
  MsSqlSystemColumn result = msSqlSystemType(name, arguments).value_or(*msSqlSystemType(name));
  result.name = column.name;
  result.nullable = column.nullable;
  return result;
}

// Goes by the type name that systemColumn settled on, not by the ODBC type. uniqueidentifier is
// picked out by name because no case of the switch leads to Guid.
ValueReading readingOf(const std::string& typeName) {
  if (typeName == "uniqueidentifier") return ValueReading::Guid;
  switch (msSqlValueKind(typeName)) {
    case ado::Variant::Kind::Boolean:
      return ValueReading::Boolean;
    case ado::Variant::Kind::Int64:
      return ValueReading::Integer;
    case ado::Variant::Kind::Single:
      return ValueReading::Single;
    case ado::Variant::Kind::Double:
      return ValueReading::Double;
    case ado::Variant::Kind::Decimal:
      return ValueReading::Decimal;
    case ado::Variant::Kind::Currency:
      return ValueReading::Currency;
    case ado::Variant::Kind::DateTime:
      return ValueReading::DateTime;
    case ado::Variant::Kind::Binary:
      return ValueReading::Binary;
    default:
      // A kind without a case of its own is read as text, so a new kind from msSqlValueKind needs
      // a case here if it is to be read otherwise.
      return ValueReading::Text;
  }
}

}  // namespace

std::string MsSqlBackend::connectionString(const ado::ConnectionProperties& properties) const {
  return msSqlOdbcConnectionString(properties, settings_);
}

ado::Error MsSqlBackend::connectFailure(const Diagnostics& records) const {
  return msSqlConnectError(records);
}

ado::Error MsSqlBackend::statementFailure(const Diagnostics& records) const {
  return msSqlStatementError(records);
}

ColumnReading MsSqlBackend::describe(const ColumnDescription& column) const {
  // One description serves both results, so the field and the reading cannot differ about the
  // type: money with size 10 is smallmoney to both.
  const MsSqlSystemColumn system = systemColumn(column);
  return {msSqlFieldInfo(system), readingOf(system.typeName)};
}

std::string MsSqlBackend::quoteIdentifier(std::string_view name) const {
  // SQL Server's bracket quoting needs a closing bracket inside a name written twice: a]b is
  // quoted as [a]]b].
  return ado::enclosed(name, '[', ']');
}

std::shared_ptr<ado::provider::CatalogSource> MsSqlBackend::catalog(const std::shared_ptr<ConnectionPool>& pool) const {
  // The catalogue gets the shared pointer because its methods query the pool later, after this
  // call has returned.
  return std::make_shared<MsSqlCatalog>(pool);
}

std::unique_ptr<ado::provider::ResultStream> MsSqlBackend::columnsSchema(
    const std::shared_ptr<ConnectionPool>& pool, const std::vector<ado::Variant>& restrictions) const {
  return msSqlColumnsSchema(*pool, restrictions);
}

std::unique_ptr<ado::provider::TableWriter> MsSqlBackend::openTable(const std::shared_ptr<ConnectionPool>&,
                                                                    const std::string&) const {
  // Thrown whatever the arguments are, which is why they have no names here.
  throw ado::Error(ado::errc::NotSupported, std::string(msSqlErrorSource),
                   "Object or provider is not capable of performing requested operation.");
}

std::shared_ptr<ado::provider::Provider> makeMsSqlProvider(const DriverSettings& settings) {
  return std::make_shared<OdbcProvider>(std::make_shared<MsSqlBackend>(settings));
}

}  // namespace odbc
