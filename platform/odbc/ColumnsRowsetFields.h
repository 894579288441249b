#pragma once
// The fields of the columns schema rowset, alike on both backends but for their sizes:
// TABLE_CATALOG, TABLE_SCHEMA, TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_HASDEFAULT,
// COLUMN_DEFAULT, IS_NULLABLE, DATA_TYPE, CHARACTER_MAXIMUM_LENGTH, NUMERIC_PRECISION, NUMERIC_SCALE.
#include <cstdint>
#include <vector>

#include "platform/ado/Provider.h"

namespace odbc {

// `nameSize` is the defined size of the four names, `defaultSize` that of COLUMN_DEFAULT.
std::vector<ado::provider::FieldInfo> columnsRowsetFields(std::int64_t nameSize, std::int64_t defaultSize);

}  // namespace odbc
