#include "platform/odbc/MsSqlConnectionString.h"

#include <initializer_list>
#include <string_view>

#include "platform/ado/AsciiCase.h"
#include "platform/odbc/MsSqlDiagnostics.h"

namespace odbc {

namespace {

std::string firstOf(const ado::ConnectionProperties& properties, std::initializer_list<std::string_view> keys) {
  for (const std::string_view key : keys) {
    if (auto value = properties.find(key)) return *value;
  }
  return {};
}

bool isIntegratedSecurity(const std::string& value) {
  const std::string word = ado::lowerCase(value);
  return word == "sspi" || word == "true" || word == "yes";
}

// Key={value};. FreeTDS ends a braced value at the first "};" and takes every other character as
// it stands ("}}" stays two braces), and it keeps the closing brace of a value that ends the
// string; so no brace is doubled, every item is closed by ";", and a value holding "};", which
// would end early and let the rest add keywords, is refused.
void append(std::string& out, std::string_view key, std::string_view value) {
  if (value.find("};") != std::string_view::npos) {
    throw msSqlConnectError(
        {{"HY000", 0, "The connection string holds a value with \"};\", which the driver cannot take."}});
  }
  out += key;
  out += "={";
  out += value;
  out += "};";
}

}  // namespace

std::string msSqlOdbcConnectionString(const ado::ConnectionProperties& properties, const DriverSettings& settings) {
  std::string server = firstOf(properties, {"Data Source", "Server", "Address"});
  std::string port = firstOf(properties, {"port"});
  if (port.empty()) port = "1433";
  if (const std::size_t instance = server.find('\\'); instance != std::string::npos) server.resize(instance);

  std::string out;
  append(out, "Driver", settings.msSqlDriver);
  append(out, "Server", server);
  append(out, "Port", port);
  if (isIntegratedSecurity(firstOf(properties, {"Integrated Security", "Trusted_Connection"}))) {
    append(out, "Trusted_Connection", "Yes");
  } else {
    append(out, "UID", firstOf(properties, {"User ID", "UID"}));
    append(out, "PWD", firstOf(properties, {"Password", "PWD"}));
  }
  append(out, "TDS_Version", settings.tdsVersion);
  append(out, "ClientCharset", "UTF-8");
  if (const std::string database = firstOf(properties, {"Database", "Initial Catalog"}); !database.empty()) {
    append(out, "Database", database);
  }
  return out;
}

}  // namespace odbc
