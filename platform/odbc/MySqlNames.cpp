/*
 * Pure functions on strings that quote a name for a statement, take the quotes off again and
 * compare two names, without asking the server.
 */
#include "platform/odbc/MySqlNames.h"

#include <algorithm>

#include "platform/ado/AsciiCase.h"
#include "platform/ado/Enclosed.h"

namespace odbc {

std::string mySqlQuoted(std::string_view name) {
  return ado::enclosed(name, '`', '`');
}

std::string mySqlUnquoted(std::string_view source) {
  while (!source.empty() && source.front() == ' ') source.remove_prefix(1);
  while (!source.empty() && source.back() == ' ') source.remove_suffix(1);
  // The size test keeps a lone back quote, which is both first and last, from passing as a quoted
  // name.
  if (source.size() < 2 || source.front() != '`' || source.back() != '`') return std::string(source);
  std::string name;
  for (std::size_t i = 1; i + 1 < source.size(); ++i) {
    name += source[i];
    // Of a doubled back quote the first is kept and the second skipped.
    if (source[i] == '`' && source[i + 1] == '`') ++i;
  }
  return name;
}

bool catalogueNameBefore(const std::string& a, const std::string& b) {
  const bool less = std::lexicographical_compare(
      a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return ado::lowerAscii(x) < ado::lowerAscii(y); });
  const bool greater = std::lexicographical_compare(
      b.begin(), b.end(), a.begin(), a.end(), [](char x, char y) { return ado::lowerAscii(x) < ado::lowerAscii(y); });
  // Names differing only in case are neither less nor greater, so their bytes decide: "Ab" comes
  // before "ab".
  return less || (!greater && a < b);
}

}  // namespace odbc
