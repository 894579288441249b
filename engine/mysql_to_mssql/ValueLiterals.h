#pragma once
// The T-SQL literals of MySQL field values, for the row copy's insert statements.
#include <string>

#include "engine/ColumnInfo.h"
#include "platform/ado/Types.h"
#include "platform/ado/Variant.h"

namespace engine::mysql_to_mssql {

// The literal of one value of a field of type `type`. A NULL becomes NULL, or in a column that
// does not allow NULL the column's default literal. Throws ado::Error 13 for a value its type
// cannot be read from.
std::string DataValue(ado::DataTypeEnum type, const ado::Variant& value, const ColumnInfo& column);

}  // namespace engine::mysql_to_mssql
