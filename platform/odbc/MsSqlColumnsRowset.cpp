#include "platform/odbc/MsSqlColumnsRowset.h"

#include <array>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/TypeGroups.h"

namespace odbc {

namespace {

ado::provider::FieldInfo field(std::string name, ado::DataTypeEnum type, std::int64_t size) {
  ado::provider::FieldInfo info;
  info.name = std::move(name);
  info.type = type;
  info.definedSize = size;
  return info;
}

}  // namespace

const std::vector<ado::provider::FieldInfo>& msSqlColumnsRowsetFields() {
  static const std::vector<ado::provider::FieldInfo> fields{field("TABLE_CATALOG", ado::adVarWChar, 128),
                                                            field("TABLE_SCHEMA", ado::adVarWChar, 128),
                                                            field("TABLE_NAME", ado::adVarWChar, 128),
                                                            field("COLUMN_NAME", ado::adVarWChar, 128),
                                                            field("ORDINAL_POSITION", ado::adUnsignedInt, 4),
                                                            field("COLUMN_HASDEFAULT", ado::adBoolean, 2),
                                                            field("COLUMN_DEFAULT", ado::adLongVarWChar, 1073741823),
                                                            field("IS_NULLABLE", ado::adBoolean, 2),
                                                            field("DATA_TYPE", ado::adUnsignedSmallInt, 2),
                                                            field("CHARACTER_MAXIMUM_LENGTH", ado::adUnsignedInt, 4),
                                                            field("NUMERIC_PRECISION", ado::adUnsignedSmallInt, 2),
                                                            field("NUMERIC_SCALE", ado::adSmallInt, 2)};
  return fields;
}

std::vector<ado::Variant> msSqlColumnsRowsetRow(const MsSqlColumnsRowsetEntry& entry) {
  const ado::Column column = msSqlCatalogColumn(entry.column);
  const auto orNull = [](bool present, std::int64_t value) {
    return present ? ado::Variant::fromInt(value) : ado::Variant::null();
  };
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
  for (std::size_t i = 0; i < restrictions.size() && i < names.size(); ++i) {
    const ado::Variant& restriction = restrictions[i];
    if (restriction.isEmpty() || restriction.isNull()) continue;
    if (!ado::equalsIgnoringCase(restriction.toText(), *names[i])) return false;
  }
  return true;
}

}  // namespace odbc
