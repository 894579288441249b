/*
 * Turns one system-view column into a line of the columns schema rowset and decides whether that
 * line passes the caller's restrictions. The row builder first maps the column with
 * msSqlCatalogColumn, then chooses by the mapped ADO type which size and number fields hold a
 * value and which are Null. The values stand in the order of the field list, so a change to one
 * needs the same change in the other.
 */
#include "platform/odbc/MsSqlColumnsRowset.h"

#include <array>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/TypeGroups.h"
#include "platform/odbc/ColumnsRowsetFields.h"

namespace odbc {

const std::vector<ado::provider::FieldInfo>& msSqlColumnsRowsetFields() {
  static const std::vector<ado::provider::FieldInfo> fields = columnsRowsetFields(128, 1073741823);
  return fields;
}

std::vector<ado::Variant> msSqlColumnsRowsetRow(const MsSqlColumnsRowsetEntry& entry) {
  const ado::Column column = msSqlCatalogColumn(entry.column);
  const auto orNull = [](bool present, std::int64_t value) {
    return present ? ado::Variant::fromInt(value) : ado::Variant::null();
  };
  // The scale is shown for decimal, numeric and the money types: decimal(10,2) gives 2, while int
  // gives Null.
  const bool exact = column.Type == ado::adNumeric || column.Type == ado::adCurrency;
  return {ado::Variant::fromText(entry.catalog),
          ado::Variant::fromText(entry.schema),
          ado::Variant::fromText(entry.table),
          ado::Variant::fromText(entry.column.name),
          ado::Variant::fromInt(entry.ordinal),
          ado::Variant::fromBool(entry.defaultText.has_value()),
          entry.defaultText ? ado::Variant::fromText(*entry.defaultText) : ado::Variant::null(),
          ado::Variant::fromBool(entry.column.nullable),
          ado::Variant::fromInt(column.Type),
          orNull(ado::isCharacterType(column.Type) || ado::isBinaryType(column.Type), column.DefinedSize),
          orNull(ado::isNumberType(column.Type), column.Precision),
          orNull(exact, column.NumericScale)};
}

bool msSqlColumnsRowsetMatches(const std::vector<ado::Variant>& restrictions, const MsSqlColumnsRowsetEntry& entry) {
  const std::array<const std::string*, 4> names{&entry.catalog, &entry.schema, &entry.table, &entry.column.name};
  // Missing trailing restrictions count as none, and entries past the fourth are ignored.
  for (std::size_t i = 0; i < restrictions.size() && i < names.size(); ++i) {
    const ado::Variant& restriction = restrictions[i];
    if (restriction.isEmpty() || restriction.isNull()) continue;
    if (!ado::equalsIgnoringCase(restriction.toText(), *names[i])) return false;
  }
  return true;
}

}  // namespace odbc
