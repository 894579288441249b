/*
 * Builds the field list of the columns schema rowset from fixed names and types, with only the
 * text sizes left to the caller.
 */
#include "platform/odbc/ColumnsRowsetFields.h"

namespace odbc {

namespace {

// Whatever is not set here keeps the default of FieldInfo.
ado::provider::FieldInfo field(const char* name, ado::DataTypeEnum type, std::int64_t size) {
  ado::provider::FieldInfo info;
  info.name = name;
  info.type = type;
  info.definedSize = size;
  return info;
}

}  // namespace

std::vector<ado::provider::FieldInfo> columnsRowsetFields(std::int64_t nameSize, std::int64_t defaultSize) {
  // A reader or writer that goes by position depends on this order. Fixed-width types carry their
  // byte width, such as 4 for adUnsignedInt.
  return {field("TABLE_CATALOG", ado::adVarWChar, nameSize),
          field("TABLE_SCHEMA", ado::adVarWChar, nameSize),
          field("TABLE_NAME", ado::adVarWChar, nameSize),
          field("COLUMN_NAME", ado::adVarWChar, nameSize),
          field("ORDINAL_POSITION", ado::adUnsignedInt, 4),
          field("COLUMN_HASDEFAULT", ado::adBoolean, 2),
          field("COLUMN_DEFAULT", ado::adLongVarWChar, defaultSize),
          field("IS_NULLABLE", ado::adBoolean, 2),
          field("DATA_TYPE", ado::adUnsignedSmallInt, 2),
          field("CHARACTER_MAXIMUM_LENGTH", ado::adUnsignedInt, 4),
          field("NUMERIC_PRECISION", ado::adUnsignedSmallInt, 2),
          field("NUMERIC_SCALE", ado::adSmallInt, 2)};
}

}  // namespace odbc
