/*
 * Builds the text one keyword at a time and returns the object for chaining: UID with a}b appends
 * UID={a}}b};.
 */
#include "platform/odbc/OdbcConnectionString.h"

#include "platform/ado/Enclosed.h"

namespace odbc {

std::string bracedValue(std::string_view value) {
  return ado::enclosed(value, '{', '}');
}

OdbcConnectionString& OdbcConnectionString::add(std::string_view keyword, std::string_view value) {
  text_.append(keyword).append("=").append(bracedValue(value)).append(";");
  return *this;
}

}  // namespace odbc
