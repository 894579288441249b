#pragma once
// Comparisons of names as ADO made them: letter case ignored for A to Z only, which is all that
// table, field and keyword names need.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace ado::detail {

inline char lowerAscii(char c) noexcept {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

inline std::string lowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = lowerAscii(c);
  return out;
}

// Characters (code points) of a UTF-8 text: every byte that does not continue a sequence.
inline std::size_t utf8Length(std::string_view text) noexcept {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace ado::detail
