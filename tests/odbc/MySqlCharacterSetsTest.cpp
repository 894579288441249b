/*
 * Checks the encoded length of a text in a named MySQL character set, including refusal when the
 * set lacks a character. The cases sit in one table and a single test runs them all.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/odbc/MySqlCharacterSets.h"

namespace {

struct CharsetCase {
  const char* charset;
  std::u32string text;
  // Empty when the set cannot hold some character of the text.
  std::optional<std::size_t> bytes;
};

// An unknown set name is counted as UTF-8: 1 byte for 'a' and 2 for U+00E9 make 3.
const CharsetCase charsetCases[] = {
    {"utf8mb4", U"a\u00E9\u20AC\U0001F600", 1 + 2 + 3 + 4},
    {"utf8mb3", U"a\u00E9\u20AC", 1 + 2 + 3},
    {"utf8mb3", U"\U0001F600", std::nullopt},
    {"ascii", U"plain", 5},
    {"ascii", U"\u00E9", std::nullopt},
    {"ucs2", U"a\u20AC", 4},
    {"ucs2", U"\U0001F600", std::nullopt},
    {"utf16", U"a\U0001F600", 2 + 4},
    {"utf32", U"a\U0001F600", 8},
    // latin1 is Windows-1252, with the five bytes it leaves undefined kept as C1 controls.
    {"latin1", U"\u00E9\u00FF\u20AC\u0178\u2122", 5},
    {"latin1", U"\u0081\u008D\u008F\u0090\u009D", 5},
    {"latin1", U"\u0080", std::nullopt},
    {"latin1", U"\u009F", std::nullopt},
    {"latin1", U"\u0100", std::nullopt},
    {"cp1251", U"\u0416", 1},
    {"no such set", U"a\u00E9", 3},
};

TEST(MySqlCharacterSets, CountsTheBytesOrRefusesACharacterTheSetLacks) {
  for (const CharsetCase& c : charsetCases)
    EXPECT_EQ(odbc::mySqlEncodedLength(c.text, c.charset), c.bytes) << c.charset << " " << c.text.size();
}

}  // namespace
