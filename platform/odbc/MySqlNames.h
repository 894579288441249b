#pragma once
// MySQL's identifier quotes, and the order in which the catalogue lists names.
#include <string>
#include <string_view>

namespace odbc {

// "`" + name with every "`" doubled + "`".
std::string mySqlQuoted(std::string_view name);
// The name inside back quotes ("`a``b`" is a`b); a source without them is taken as it stands.
std::string mySqlUnquoted(std::string_view source);
// Letter case ignored first (A to Z), then exact, so the order is the same on every server.
bool catalogueNameBefore(const std::string& a, const std::string& b);

}  // namespace odbc
