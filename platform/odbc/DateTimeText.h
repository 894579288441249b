#pragma once
// A date-time's text, as DateTime::text() writes it, appended to a buffer that is used again for
// value after value (bound parameters are sent as this text so that the server itself reads zero
// dates and fractions of seconds).
#include <string>

#include "platform/ado/Variant.h"

namespace odbc {

void appendDateTimeText(std::string& out, const ado::DateTime& value);

}  // namespace odbc
