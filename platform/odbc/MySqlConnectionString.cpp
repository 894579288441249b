#include "platform/odbc/MySqlConnectionString.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <initializer_list>

#include "platform/ado/AsciiCase.h"
#include "platform/odbc/OdbcConnectionString.h"

namespace odbc {

namespace {

// How much longer the client awaits an answer than the server awaits a lock: a lock wait that runs
// out ends with the server's own 1205, on a connection that goes on, before the client gives up.
constexpr int answerMarginSeconds = 5;

// Connector/ODBC's NO_CACHE: rows come from the server as they are read, never a whole result at
// once. It needs forward-only cursors, which the record sets are.
constexpr unsigned long streamResults = 1048576;

std::string firstOf(const ado::ConnectionProperties& properties, std::initializer_list<const char*> keys) {
  for (const char* key : keys)
    if (auto value = properties.find(key)) return *value;
  return {};
}

std::string connectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings,
                             int answerTimeout) {
  OdbcConnectionString text;
  text.add("DRIVER", settings.mySqlDriver);
  text.add("SERVER", firstOf(properties, {"Server", "Data Source"}));
  text.add("PORT", firstOf(properties, {"port"}));
  text.add("TCPIP", "1");
  text.add("UID", firstOf(properties, {"User ID", "UID", "User"}));
  text.add("PWD", firstOf(properties, {"Password", "PWD"}));
  text.add("DATABASE", firstOf(properties, {"Database", "DB", "Initial Catalog"}));
  // MySqlBackend sends texts to the driver as their UTF-8 bytes on the strength of this.
  text.add("CHARSET", "utf8mb4");
  text.add("OPTION", std::to_string(streamResults));
  // The driver leaves SQL_ATTR_LOGIN_TIMEOUT to the TCP connect alone, and does not take
  // SQL_ATTR_QUERY_TIMEOUT ("Option value changed to default"): these are its own bounds.
  text.add("CONN_TIMEOUT", std::to_string(settings.mySqlLoginTimeout));
  text.add("READ_TIMEOUT", std::to_string(answerTimeout));
  text.add("WRITE_TIMEOUT", std::to_string(answerTimeout));
  const std::string lockWait = std::to_string(settings.mySqlCommandTimeout);
  text.add("INITSTMT", "SET SESSION lock_wait_timeout=" + lockWait + ", innodb_lock_wait_timeout=" + lockWait);
  return text.text();
}

}  // namespace

std::string mySqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings) {
  return connectionString(properties, settings, settings.mySqlCommandTimeout + answerMarginSeconds);
}

std::string mySqlLongOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings) {
  return connectionString(
      properties, settings,
      std::max(settings.mySqlCommandTimeout, settings.mySqlLongCommandTimeout) + answerMarginSeconds);
}

unsigned long mySqlOptionBits(const ado::ConnectionProperties& properties) {
  const std::string text = properties.value("option");
  unsigned long bits = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits);
  return error == std::errc() && end == text.data() + text.size() ? bits : 0;
}

bool isLongMySqlStatement(std::string_view statement) {
  std::string_view rest = statement;
  const auto word = [&rest](std::string_view expected) {
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.front()))) rest.remove_prefix(1);
    std::size_t end = 0;
    while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) ++end;
    if (!ado::equalsIgnoringCase(rest.substr(0, end), expected)) return false;
    rest.remove_prefix(end);
    return true;
  };
  if (word("ALTER")) return word("TABLE");
  if (!word("CREATE")) return false;
  word("UNIQUE");
  return word("INDEX");
}

}  // namespace odbc
