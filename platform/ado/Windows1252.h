#pragma once
// Windows-1252, the 8-bit code page of Western Europe: ISO-8859-1 but for the bytes 0x80 to 0x9F.
#include <algorithm>
#include <array>
#include <optional>

namespace ado {

// The characters of the bytes 0x80 to 0x9F; 0 for the five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D).
inline constexpr std::array<char32_t, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The byte that stands for `c`; nullopt when the code page has none.
constexpr std::optional<unsigned char> windows1252Byte(char32_t c) noexcept {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<unsigned char>(c);
  const auto found = std::find(windows1252High.begin(), windows1252High.end(), c);
  if (found == windows1252High.end()) return std::nullopt;
  return static_cast<unsigned char>(0x80 + (found - windows1252High.begin()));
}

}  // namespace ado
