#pragma once
// Values written into the text of a MySQL statement, for INSERTs of many rows at once. Every
// literal stands for what the same value bound as a parameter sends: texts and bytes go as hex
// digits with their character set's introducer, so no value can end its literal or change the
// statement, whatever the SQL mode.
#include <string>

#include "platform/ado/Variant.h"

namespace odbc {

// Appends the literal of `value` to `statement`.
void appendMySqlLiteral(std::string& statement, const ado::Variant& value);

}  // namespace odbc
