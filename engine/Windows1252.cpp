#include "engine/Windows1252.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace engine {

namespace {

// The characters of the codes 0x80 to 0x9F that are not the C1 controls.
constexpr std::array<char32_t, 27> upperCodes{0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                              0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                              0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};

bool hasCode(char32_t c) {
  return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || std::find(upperCodes.begin(), upperCodes.end(), c) != upperCodes.end();
}

// Length of the UTF-8 sequence starting at `text[at]` and its character; 0 when it is no UTF-8.
std::size_t decode(std::string_view text, std::size_t at, char32_t& c) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  c = length == 1 ? lead : static_cast<char32_t>(lead & (0x7F >> length));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  return length;
}

}  // namespace

std::string throughWindows1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    char32_t c = 0;
    const std::size_t length = decode(utf8, at, c);
    if (length == 0) {
      out += '?';
      ++at;
      continue;
    }
    if (hasCode(c))
      out.append(utf8.substr(at, length));
    else
      out += '?';
    at += length;
  }
  return out;
}

}  // namespace engine
