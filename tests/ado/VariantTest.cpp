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

TEST(Variant, ConversionsFailAsTheyWouldInTheProgram) {
  EXPECT_EQ(Variant::fromText("42").toInt64(), 42);
  EXPECT_EQ(Variant::fromUInt(18446744073709551615u).toUInt64(), 18446744073709551615u);
  EXPECT_EQ(Variant::fromText("18446744073709551615").toUInt64(), 18446744073709551615u);
  EXPECT_TRUE(Variant::fromText("TRUE").toBool());
  EXPECT_FALSE(Variant::fromText("0").toBool());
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
