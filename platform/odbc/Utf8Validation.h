#pragma once
// Whether a text is well-formed UTF-8 (no stray or missing continuation byte, no overlong form, no
// surrogate, nothing past U+10FFFF), judged in place, without decoding it into a copy.
#include <cstddef>
#include <optional>
#include <string_view>

namespace odbc {

// The number of code points of `utf8`; nullopt when it is not well-formed.
std::optional<std::size_t> utf8CodePointCount(std::string_view utf8) noexcept;

}  // namespace odbc
