/*
 * Walks the bytes once, taking the number of continuation bytes from the lead byte and rebuilding
 * the value to check its range.
 */
#include "platform/odbc/Utf8Validation.h"

namespace odbc {

std::optional<std::size_t> utf8CodePointCount(std::string_view utf8) noexcept {
  std::size_t count = 0;
  const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* const end = at + utf8.size();
  while (at < end) {
    const unsigned char lead = *at++;
    ++count;
    if (lead < 0x80) continue;
    std::size_t extra = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
      extra = 1, value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, value = lead & 0x07;
    } else {
      return std::nullopt;
    }
    // Checked before the loop below, which would otherwise read past the end of a text cut off
    // inside a sequence.
    if (static_cast<std::size_t>(end - at) < extra) return std::nullopt;
    for (std::size_t i = 0; i < extra; ++i, ++at) {
      if ((*at & 0xC0) != 0x80) return std::nullopt;
      value = (value << 6) | (*at & 0x3F);
    }
    // A value must use its shortest form: C0 80 rebuilds to 0 with one extra byte, below 0x80, and
    // is refused.
    const bool overlong =
        (extra == 1 && value < 0x80) || (extra == 2 && value < 0x800) || (extra == 3 && value < 0x10000);
    if (overlong || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  }
  return count;
}

}  // namespace odbc
