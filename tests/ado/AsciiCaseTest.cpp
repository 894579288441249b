/*
 * Checks folding of A to Z against one table of texts, first under the locale the test run has and
 * then under a Turkish one. Both runs go through expectAsciiCase, so they cannot drift apart in
 * what they expect.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string_view>

#include "platform/ado/AsciiCase.h"
#include "tests/support/TurkishLocale.h"

namespace {

struct CaseCase {
  std::string_view text;
  std::string_view lower;
  std::string_view upper;
};

// Only A to Z change: digits, punctuation and the bytes of other UTF-8 letters stay as they are.
const CaseCase caseCases[] = {
    {"", "", ""},
    {"Integrated Security", "integrated security", "INTEGRATED SECURITY"},
    {"INT identity(1,1)", "int identity(1,1)", "INT IDENTITY(1,1)"},
    {"0xaBcDeF", "0xabcdef", "0XABCDEF"},
    {"@[`{", "@[`{", "@[`{"},
    {"ÄÖÜ äöü İı", "ÄÖÜ äöü İı", "ÄÖÜ äöü İı"},
};

void expectAsciiCase() {
  for (const CaseCase& c : caseCases) {
    EXPECT_EQ(ado::lowerCase(c.text), c.lower) << c.text;
    EXPECT_EQ(ado::upperCase(c.text), c.upper) << c.text;
    EXPECT_TRUE(ado::equalsIgnoringCase(c.lower, c.upper)) << c.text;
  }
}

TEST(AsciiCase, FoldsAToZOnly) {
  expectAsciiCase();
}

// The last two pairs differ by 0x20 in one byte, just as 'A' (0x41) and 'a' (0x61) do: '@' is 0x40
// and '`' is 0x60. A comparison that merely ignored that bit would call them equal.
TEST(AsciiCase, ComparesWithoutCaseButNotOtherwise) {
  EXPECT_TRUE(ado::equalsIgnoringCase("SSPI", "sspi"));
  EXPECT_TRUE(ado::equalsIgnoringCase("", ""));
  EXPECT_FALSE(ado::equalsIgnoringCase("sspi", "sspi "));
  EXPECT_FALSE(ado::equalsIgnoringCase("ss", "sspi"));
  EXPECT_FALSE(ado::equalsIgnoringCase("Ä", "ä"));
  EXPECT_FALSE(ado::equalsIgnoringCase("@", "`"));
}

TEST(AsciiCase, FoldsTheSameUnderATurkishLocale) {
  const testsupport::TurkishLocale locale;
  if (!locale.active()) GTEST_SKIP() << "the locale " << testsupport::TurkishLocale::Name << " cannot be had";
  // In the default C locale tolower('I') is 'i', so without this check the test could pass without
  // the Turkish rule in force.
  ASSERT_NE(std::tolower('I'), 'i') << "the locale must fold as Turkish does for this test to mean anything";
  expectAsciiCase();
  EXPECT_TRUE(ado::equalsIgnoringCase("INTEGRATED", "integrated"));
}

}  // namespace
