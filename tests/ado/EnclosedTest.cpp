/*
 * Checks, from a table of cases, that a text is wrapped in a pair of quotes and its closing quotes
 * are doubled. In "a]b]]" each of the three brackets is doubled and one more closes the text,
 * giving "[a]]b]]]]]".
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/ado/Enclosed.h"

namespace {

struct EnclosedCase {
  std::string_view text;
  char open;
  char close;
  std::string_view expected;
};

const EnclosedCase enclosedCases[] = {
    {"", '[', ']', "[]"},
    {"plain", '`', '`', "`plain`"},
    {"it's", '\'', '\'', "'it''s'"},
    {"a]b]]", '[', ']', "[a]]b]]]]]"},
    {"[only the closing one]", '[', ']', "[[only the closing one]]]"},
    {"x`y", '`', '`', "`x``y`"},
    {"a;b}c", '{', '}', "{a;b}}c}"},
    {"{", '{', '}', "{{}"},
    {"Grüße", '[', ']', "[Grüße]"},
};

TEST(Enclosed, DoublesTheClosingQuoteOnly) {
  for (const EnclosedCase& c : enclosedCases) EXPECT_EQ(ado::enclosed(c.text, c.open, c.close), c.expected) << c.text;
}

}  // namespace
