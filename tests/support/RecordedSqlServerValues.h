#pragma once
// Values in the recorded SQL Server: what a statement writes, converted as the server converts it
// into a column, and compared as its case-insensitive collation compares.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ado/Variant.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerParser.h"

namespace testsupport::recorded {

// A written value before it meets a column: numbers as Int64, Decimal or (with an exponent)
// Double, quoted text as Text (through Windows-1252 without the N prefix), 0x... as Bytes,
// getdate() as the current DateTime. Null and DEFAULT are not values; throws ServerError (195)
// for a function it does not know.
ado::Variant literalValue(const Expression& expression);

// The value `column` holds for `value`, of the kind the real backend reads for its type; Null
// stays Null. Throws ServerError with the server's number (245, 8114, 8115, 241, 242, 8152,
// 257, 8169) when the column cannot take it.
ado::Variant columnValue(const RecordedColumn& column, const ado::Variant& value);

// Text as the server keeps it in an 8-bit column or literal: characters outside Windows-1252 become "?".
std::string throughWindows1252(std::string_view utf8);

// The same text as the bytes of Windows-1252.
std::string windows1252Bytes(std::string_view utf8);

// Equal for values the collation takes as equal: trailing blanks never count, letter case only
// under a case-sensitive or binary collation ("Latin1_General_100_CS_AS", "..._BIN2").
std::string comparisonKey(const ado::Variant& value, std::string_view collation = {});
bool isCaseSensitive(std::string_view collation);

// The character NCHAR(code) gives (a UTF-16 code unit), or CHAR(code) (a Windows-1252 byte), in UTF-8.
std::string characterText(std::uint16_t code, bool wide);

// A value as the server writes it in a message ("The duplicate key value is (1, abc).").
std::string messageText(const ado::Variant& value);

}  // namespace testsupport::recorded
