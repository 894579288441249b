#include "platform/odbc/OdbcConnectionString.h"

namespace odbc {

std::string bracedValue(std::string_view value) {
  std::string out = "{";
  for (char c : value) {
    out += c;
    if (c == '}') out += '}';
  }
  out += '}';
  return out;
}

OdbcConnectionString& OdbcConnectionString::add(std::string_view keyword, std::string_view value) {
  text_.append(keyword).append("=").append(bracedValue(value)).append(";");
  return *this;
}

}  // namespace odbc
