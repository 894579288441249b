/*
 * Quotes names for either dialect through ado::enclosed and replaces blanks on a copy.
 */
#include "engine/Identifiers.h"

#include "platform/ado/Enclosed.h"

namespace engine {

std::string mySqlName(std::string_view name) {
  return ado::enclosed(name, '`', '`');
}
std::string msSqlName(std::string_view name) {
  return ado::enclosed(name, '[', ']');
}

// Only the space character counts: "a b" becomes "a_b", while a tab stays.
std::string blanksReplaced(std::string_view name, bool replace) {
  std::string out(name);
  if (replace) {
    for (char& c : out)
      if (c == ' ') c = '_';
  }
  return out;
}

}  // namespace engine
