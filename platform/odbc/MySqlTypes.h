#pragma once
// MySQL's and MariaDB's column types as the catalogue and the record sets report them: the ADO
// types that the MySQL ODBC 3.51 driver gave through ADO, and the Variant kind each is read as.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/ado/Catalog.h"
#include "platform/odbc/Backend.h"

namespace odbc {

// A column as information_schema.COLUMNS describes it.
struct MySqlColumn {
  std::string name;
  std::string dataType;                         // DATA_TYPE, lower case: "int", "varchar", "bit", ...
  std::string columnType;                       // COLUMN_TYPE: "int(10) unsigned", "bit(1)", "enum('a','b')"
  std::optional<std::int64_t> characterLength;  // CHARACTER_MAXIMUM_LENGTH
  std::optional<std::int64_t> octetLength;      // CHARACTER_OCTET_LENGTH
  std::optional<std::int64_t> numericPrecision;
  std::optional<std::int64_t> numericScale;
  std::optional<std::int64_t> datetimePrecision;
  std::string characterSet;  // empty for columns without one
  bool nullable = true;

  bool isUnsigned() const;
};

// The catalogue's column. `bigIntAsInteger` is the connection string's option bit 16384, which
// reports bigint as int (the values are still read whole). A type outside the table is adEmpty.
ado::Column mySqlCatalogColumn(const MySqlColumn& column, bool bigIntAsInteger);

// A result column as the driver describes it, shown with the same types.
ColumnReading mySqlColumnReading(const ColumnDescription& column, bool bigIntAsInteger);

// How the values of a column of that ADO type are read: integers always as 64-bit.
ValueReading mySqlValueReading(ado::DataTypeEnum type, bool isUnsigned);

}  // namespace odbc
