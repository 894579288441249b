#pragma once
// What the whole-conversion tests compare: every table read back from a server, value by value, as
// text that does not depend on the server's client library.
#include <string>
#include <vector>

#include "platform/ado/Connection.h"
#include "platform/ado/Variant.h"

namespace testsupport {

// NULL as "NULL", bytes as "0x" and two upper-case hexadecimal digits a byte, a truth value as 1 or
// 0, everything else as Variant::toText writes it.
std::string comparable(const ado::Variant& value);

// The rows of "select * from <table> order by <orderBy>" on an ADO connection, each value comparable().
std::vector<std::vector<std::string>> rowsOf(ado::Connection& connection, const std::string& quotedTable,
                                             const std::string& orderBy);

}  // namespace testsupport
