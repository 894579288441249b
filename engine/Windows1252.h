#pragma once
// The 8-bit code page of the row copy's fallback: Windows-1252.
#include <string>
#include <string_view>

namespace engine {

// The UTF-8 text with every character that Windows-1252 has no code for (and every byte that is
// no UTF-8) turned into "?", as a round trip through that code page leaves it.
std::string throughWindows1252(std::string_view utf8);

}  // namespace engine
