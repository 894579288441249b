#pragma once
// The length that goes to the driver with a statement text or connection string.
#include <sql.h>

#include "platform/odbc/Backend.h"
#include "platform/odbc/Utf16.h"

namespace odbc {

// SQL_NTS where the backend's driver measures a text right only by its terminator and the text
// holds no NUL of its own; else the text's length in units.
SQLINTEGER textLength(const Utf16& text, const Backend& backend);

}  // namespace odbc
