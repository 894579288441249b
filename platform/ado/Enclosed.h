#pragma once
// A text between an opening and a closing quote, each closing quote inside it written twice:
// braced connection-string values, back-quoted or bracketed identifiers, string literals.
#include <string>
#include <string_view>

namespace ado {

inline std::string enclosed(std::string_view text, char open, char close) {
  std::string out;
  out.reserve(text.size() + 2);
  out += open;
  for (char c : text) {
    out += c;
    if (c == close) out += close;
  }
  out += close;
  return out;
}

}  // namespace ado
