/*
 * Checks the Variant value type and the DateTime that goes with it. The tests cover the null and
 * empty states, the parsing and writing of dates, and conversions between text, numbers and
 * booleans, including the error number thrown when a conversion is impossible.
 */
#include <gtest/gtest.h>

#include "platform/ado/Error.h"
#include "platform/ado/Variant.h"

namespace {

using ado::DateTime;
using ado::Variant;

TEST(Variant, NullIsAStateOfItsOwn) {
  EXPECT_TRUE(Variant::null().isNull());
  EXPECT_FALSE(Variant::fromText("Null").isNull());
  EXPECT_NE(Variant::null(), Variant::fromText("Null"));
  EXPECT_TRUE(Variant().isEmpty());
  EXPECT_THROW(Variant::null().toText(), ado::Error);
}

// Parsing and writing back gives the same text, except that a T between date and time becomes a
// space and an offset is dropped without shifting the time: 04:05:06.5 +02:00 stays 04:05:06.5.
TEST(Variant, DateTimesKeepZeroDatesAndFractions) {
  struct Case {
    std::string text;
    std::string written;
  };
  for (const Case& c :
       {Case{"0000-00-00 00:00:00", "0000-00-00 00:00:00"}, Case{"2001-02-03", "2001-02-03"},
        Case{"13:05:09", "13:05:09"}, Case{"2001-02-03 04:05:06.1234567", "2001-02-03 04:05:06.1234567"},
        Case{"2001-02-03T04:05:06.5 +02:00", "2001-02-03 04:05:06.5"}}) {
    const auto parsed = DateTime::parse(c.text);
    ASSERT_TRUE(parsed.has_value()) << c.text;
    EXPECT_EQ(parsed->text(), c.written);
  }
  EXPECT_TRUE(DateTime::parse("0000-00-00 00:00:00")->isZeroDate());
  EXPECT_FALSE(DateTime::parse("2001-13-01").has_value());
  EXPECT_FALSE(DateTime::parse("yesterday").has_value());
}

TEST(Variant, DateTimesAreWrittenWithTheirUsualWidthsOrAsPrintfWritesOthers) {
  using Part = DateTime::Part;
  struct Case {
    DateTime value;
    std::string written;
  };
  // The seventh number counts nanoseconds and is written without its trailing zeros: 120000 is
  // 000120000 in nine digits, hence .00012. Widths are minimums that include the sign, so year -1
  // becomes -001 and year 10000 keeps all five digits.
  const Case cases[] = {
      {{2001, 2, 3, 4, 5, 6, 0, Part::DateAndTime}, "2001-02-03 04:05:06"},
      {{0, 0, 0, 0, 0, 0, 0, Part::DateAndTime}, "0000-00-00 00:00:00"},
      {{9999, 12, 31, 23, 59, 59, 999999999, Part::DateAndTime}, "9999-12-31 23:59:59.999999999"},
      {{1, 1, 1, 0, 0, 0, 1, Part::DateAndTime}, "0001-01-01 00:00:00.000000001"},
      {{2038, 1, 19, 3, 14, 7, 999000000, Part::DateAndTime}, "2038-01-19 03:14:07.999"},
      {{2001, 2, 3, 4, 5, 6, 120000, Part::DateAndTime}, "2001-02-03 04:05:06.00012"},
      {{2001, 2, 3, 0, 0, 0, 0, Part::Date}, "2001-02-03"},
      {{0, 0, 0, 23, 59, 59, 100000000, Part::Time}, "23:59:59.1"},
      {{10000, 1, 1, 0, 0, 0, 0, Part::DateAndTime}, "10000-01-01 00:00:00"},
      {{-1, 1, 1, 0, 0, 0, 0, Part::Date}, "-001-01-01"},
      {{0, 0, 0, 100, 0, 0, 50, Part::Time}, "100:00:00.00000005"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.value.text(), c.written);
    // appendText must add to what the string already holds, not replace it.
    std::string appended = "before ";
    c.value.appendText(appended);
    EXPECT_EQ(appended, "before " + c.written);
  }
}

TEST(Variant, ConversionsFailAsTheyWouldInTheProgram) {
  EXPECT_EQ(Variant::fromText("42").toInt64(), 42);
  // This is the largest unsigned 64-bit value. It must survive unsigned conversion from a number
  // and from text, while toInt64 below has to report an overflow instead of wrapping to -1.
  EXPECT_EQ(Variant::fromUInt(18446744073709551615u).toUInt64(), 18446744073709551615u);
  EXPECT_EQ(Variant::fromText("18446744073709551615").toUInt64(), 18446744073709551615u);
  EXPECT_TRUE(Variant::fromText("TRUE").toBool());
  EXPECT_FALSE(Variant::fromText("0").toBool());
  // The decimal has more digits than a double can hold, so it comes back unchanged only if it is
  // not passed through one.
  EXPECT_EQ(Variant::fromDecimal("123456789012345678901234567890.5").toText(), "123456789012345678901234567890.5");
  try {
    Variant::fromUInt(18446744073709551615u).toInt64();
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::Overflow);
  }
  try {
    Variant::fromText("abc").toDouble();
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::TypeMismatch);
  }
}

}  // namespace
