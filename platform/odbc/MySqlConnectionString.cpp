#include "platform/odbc/MySqlConnectionString.h"

#include <charconv>
#include <initializer_list>

#include "platform/odbc/OdbcConnectionString.h"

namespace odbc {

namespace {

// Connector/ODBC's NO_CACHE: rows come from the server as they are read, never a whole result at
// once. It needs forward-only cursors, which the record sets are.
constexpr unsigned long streamResults = 1048576;

std::string firstOf(const ado::ConnectionProperties& properties, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (auto value = properties.find(key)) return *value;
  return {};
}

}  // namespace

unsigned long mySqlOptionBits(const ado::ConnectionProperties& properties) {
  const std::string text = properties.value("option");
  unsigned long bits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits);
  return error == std::errc() && end == text.data() + text.size() ? bits : 0;
}

std::string mySqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings) {
  OdbcConnectionString text;
  text.add("DRIVER", settings.mySqlDriver);
  text.add("SERVER", firstOf(properties, {"Server", "Data Source"}));
  text.add("PORT", firstOf(properties, {"port"}));
  text.add("TCPIP", "1");
  text.add("UID", firstOf(properties, {"User ID", "UID", "User"}));
  text.add("PWD", firstOf(properties, {"Password", "PWD"}));
  text.add("DATABASE", firstOf(properties, {"Database", "DB", "Initial Catalog"}));
  text.add("CHARSET", "utf8mb4");
  text.add("OPTION", std::to_string(streamResults));
  return text.text();
}

}  // namespace odbc
