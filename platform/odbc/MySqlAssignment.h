#pragma once
// A value assigned to a field of a MySQL table opened for new rows, checked against its column
// as an assignment was: the type (a text must read as a number for a number column, as a date
// for a date column, as hexadecimal digits for a binary column), the length (characters for
// char and varchar, bytes for text and binary types) and the character set. A value the column
// cannot hold fails with 0x80040E21 "Multiple-step operation generated errors. Check each status
// value."; Null and Empty are left to the server.
#include "platform/ado/Variant.h"
#include "platform/odbc/MySqlTypes.h"

namespace odbc {

// The value as it is sent to the server.
ado::Variant mySqlAssignable(const MySqlColumn& column, const ado::Variant& value);

}  // namespace odbc
