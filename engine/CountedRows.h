#pragma once
// The row count both row copies announce before their first row.
#include <cstdint>
#include <string>

#include "platform/ado/Connection.h"

namespace engine {

// The rows of the table (its name as the dialect quotes it), counted by the source with
// "select count(*) as Rows_No from"; more than the event's 32 bits can carry throws ado::Error 6.
std::int32_t countedRows(ado::Connection& conSrc, const std::string& quotedTable);

}  // namespace engine
