#pragma once
// Whether a text can be stored in a MySQL character set, and how many bytes it takes there.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace odbc {

// The bytes the code points take in `charset` (a MySQL name: "utf8mb4", "latin1", "cp1251"...);
// nullopt when one of them has no code there. A character set this cannot judge takes the text
// as UTF-8 and leaves the judgement to the server.
std::optional<std::size_t> mySqlEncodedLength(const std::u32string& text, std::string_view charset);

}  // namespace odbc
