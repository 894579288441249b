#pragma once

namespace odbc {

// How texts cross to the driver: as UTF-16, which it converts to the connection's character set,
// or, where that character set is utf8mb4, as the UTF-8 bytes themselves, which it passes on
// unchanged. MariaDB Connector/ODBC 3.1 takes a UTF-16 unit whose low byte is D8 to DB for the
// start of a surrogate pair when it measures a text, so UTF-16 adds bytes to such a text.
enum class TextEncoding { Utf16, Utf8 };

}  // namespace odbc
