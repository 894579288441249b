/*
 * Checks that control characters, C1 ones such as U+009B included, become \x and two upper-case
 * hex digits, while backslashes and letters beyond ASCII stay.
 */
#include <gtest/gtest.h>

#include "platform/system/Printable.h"

namespace {

TEST(Printable, ControlCharactersAreEscapedAndAllElseKept) {
  struct Case {
    QString text;
    QString shown;
  };
  const std::vector<Case> cases = {
      {"plain text", "plain text"},
      {QStringLiteral("caf\u00E9 \u4E2D"), QStringLiteral("caf\u00E9 \u4E2D")},
      {"host\\SQLEXPRESS", "host\\SQLEXPRESS"},
      {"\x1B[31mred\x1B[0m", "\\x1B[31mred\\x1B[0m"},
      {QString("nul") + QChar(0) + ".log", "nul\\x00.log"},
      {"a\r\nb\tc\x7F", "a\\x0D\\x0Ab\\x09c\\x7F"},
      {QStringLiteral("c1\u009B"), "c1\\x9B"},
  };
  // holdsControlCharacter must be true exactly where printable changes the text, so one table
  // serves both.
  for (const Case& c : cases) {
    EXPECT_EQ(sys::printable(c.text), c.shown) << c.shown.toStdString();
    EXPECT_EQ(sys::holdsControlCharacter(c.text), c.text != c.shown) << c.shown.toStdString();
  }
}

}  // namespace
