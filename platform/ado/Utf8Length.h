#pragma once
// The length of a UTF-8 text in characters, as ADO counted the size of a text value.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ado::detail {

// Characters (code points) of a UTF-8 text: every byte that does not continue a sequence.
inline std::size_t utf8Length(std::string_view text) noexcept {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace ado::detail
