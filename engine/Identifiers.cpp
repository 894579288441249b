#include "engine/Identifiers.h"

namespace engine {

namespace {
std::string quoted(std::string_view name, char open, char close) {
  std::string out;
  out.reserve(name.size() + 2);
  out += open;
  for (char c : name) {
    out += c;
    if (c == close) out += close;
  }
  out += close;
  return out;
}
}  // namespace

std::string mySqlName(std::string_view name) {
  return quoted(name, '`', '`');
}
std::string msSqlName(std::string_view name) {
  return quoted(name, '[', ']');
}

std::string blanksReplaced(std::string_view name, bool replace) {
  std::string out(name);
  if (replace) {
    for (char& c : out)
      if (c == ' ') c = '_';
  }
  return out;
}

}  // namespace engine
