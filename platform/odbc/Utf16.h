#pragma once
// Text crosses the ODBC "W" functions as UTF-16 (SQLWCHAR); the layer holds UTF-8.
#include <sqltypes.h>

#include <optional>
#include <string>
#include <string_view>

namespace odbc {

using Utf16 = std::basic_string<SQLWCHAR>;

// Malformed input becomes U+FFFD, so a reader always gets text.
Utf16 toUtf16(std::string_view utf8);
std::string toUtf8(const SQLWCHAR* text, std::size_t length);
inline std::string toUtf8(const Utf16& text) {
  return toUtf8(text.data(), text.size());
}
// The code points of a UTF-8 text; nullopt when it is not well-formed.
std::optional<std::u32string> codePoints(std::string_view utf8);

}  // namespace odbc
