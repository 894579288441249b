#pragma once
// A text between an opening and a closing quote, each closing quote inside it written twice:
// braced connection-string values, back-quoted or bracketed identifiers.
#include <string>
#include <string_view>

namespace odbc {

inline std::string enclosed(std::string_view text, char open, char close) {
  std::string out(1, open);
  for (char c : text) {
    out += c;
    if (c == close) out += close;
  }
  out += close;
  return out;
}

}  // namespace odbc
