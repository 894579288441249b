#pragma once
// MS SQL Server's column types as the catalogue reports them: a column as the server's system
// views describe it (sys.columns with the name of its base system type) becomes the ADOX column
// that SQLOLEDB reported, and its values take the Variant kind the backend reads them as.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ado/Catalog.h"
#include "platform/ado/Provider.h"
#include "platform/ado/Variant.h"

namespace odbc {

struct MsSqlSystemColumn {
  std::string name;
  std::string typeName;        // the base system type in lower case: "nvarchar", "decimal", "timestamp"...
  std::int32_t maxLength = 0;  // sys.columns.max_length: bytes, -1 for the max types and xml
  std::int32_t precision = 0;
  std::int32_t scale = 0;
  bool nullable = true;
  std::string collation{};  // sys.columns.collation_name: "" for a column without one
  bool operator==(const MsSqlSystemColumn&) const = default;
};

// The catalogue column; a type the table does not know gets Type adEmpty.
ado::Column msSqlCatalogColumn(const MsSqlSystemColumn& column);
// The same column as a field of a result set.
ado::provider::FieldInfo msSqlFieldInfo(const MsSqlSystemColumn& column);

// The kind of Variant a value of the type is read as: date, time, datetime2, datetimeoffset,
// uniqueidentifier and sql_variant as Text.
ado::Variant::Kind msSqlValueKind(std::string_view typeName);

// A type as written in a column definition ("nvarchar(40)", "decimal(10,2)", "varchar(max)",
// "rowversion", "sysname"; any letter case) with the system view's values for it; nullopt for a
// type the server does not have or sizes it refuses. The name is left empty.
std::optional<MsSqlSystemColumn> msSqlSystemType(std::string_view typeName, std::string_view arguments = {});

// A uniqueidentifier's text as the catalogue's readers expect it: braced and upper case
// ("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"); nullopt when the text is no GUID.
std::optional<std::string> msSqlGuidText(std::string_view text);

}  // namespace odbc
