/*
 * Holds appendDateTimeText to the same text that DateTime itself writes, over ordinary, zero and
 * out-of-range values.
 */
#include <gtest/gtest.h>

#include "platform/odbc/DateTimeText.h"

namespace {

using ado::DateTime;
using Part = DateTime::Part;

// No text is spelled out here: DateTime::text() sets the expectation, so a change to either writer
// alone fails the test.
TEST(DateTimeText, WritesWhatTheValueWrites) {
  const DateTime cases[] = {
      {2001, 2, 3, 4, 5, 6, 0, Part::DateAndTime},
      {0, 0, 0, 0, 0, 0, 0, Part::DateAndTime},  // the zero date
      {9999, 12, 31, 23, 59, 59, 999999999, Part::DateAndTime},
      {1, 1, 1, 0, 0, 0, 1, Part::DateAndTime},
      {2038, 1, 19, 3, 14, 7, 999000000, Part::DateAndTime},
      {2001, 2, 3, 4, 5, 6, 120000, Part::DateAndTime},
      {2001, 2, 3, 0, 0, 0, 0, Part::Date},
      {0, 0, 0, 0, 0, 0, 0, Part::Date},
      {0, 0, 0, 23, 59, 59, 100000000, Part::Time},
      {0, 0, 0, 0, 0, 0, 0, Part::Time},
      {10000, 1, 1, 0, 0, 0, 0, Part::DateAndTime},  // wider than four digits
      {-1, 1, 1, 0, 0, 0, 0, Part::Date},
      {0, 0, 0, 100, 0, 0, 0, Part::Time},
  };
  for (const DateTime& value : cases) {
    // The text starts with content to prove that the function appends and does not overwrite.
    std::string text = "before ";
    odbc::appendDateTimeText(text, value);
    EXPECT_EQ(text, "before " + value.text());
  }
}

}  // namespace
