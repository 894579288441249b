/*
 * Checks how numbers are turned into text by strForm and its helpers: a blank or a minus in front,
 * no exponent and no needless zeros. A parameterized table covers the accepted values, and plain
 * tests cover refusals, the added decimal point and the test for whether a text reads as a number.
 */
#include <gtest/gtest.h>

#include "engine/StrForm.h"
#include "platform/ado/Error.h"

namespace {

using ado::Variant;

struct StrCase {
  Variant value;
  std::string expected;
};

void PrintTo(const StrCase& c, std::ostream* os) {
  *os << '"' << c.expected << '"';
}

class StrFormCases : public testing::TestWithParam<StrCase> {};

TEST_P(StrFormCases, WritesTheStrForm) {
  EXPECT_EQ(engine::strForm(GetParam().value), GetParam().expected);
}

// Negative zero loses its sign and gives " 0". Decimals are trimmed at both ends without passing
// through a double, so "-000123.45…7890" keeps its 29 other decimals. The single 0.1f gives "
// 0.1", not the longer digits it would show once widened to double.
INSTANTIATE_TEST_SUITE_P(
    Numbers, StrFormCases,
    testing::Values(
        StrCase{Variant::fromDouble(1.5), " 1.5"}, StrCase{Variant::fromDouble(3), " 3"},
        StrCase{Variant::fromDouble(-2.25), "-2.25"}, StrCase{Variant::fromDouble(0), " 0"},
        StrCase{Variant::fromDouble(-0.0), " 0"}, StrCase{Variant::fromDouble(1e20), " 100000000000000000000"},
        StrCase{Variant::fromDouble(1.25e-7), " 0.000000125"}, StrCase{Variant::fromSingle(0.1f), " 0.1"},
        StrCase{Variant::fromInt(-7), "-7"}, StrCase{Variant::fromUInt(18446744073709551615u), " 18446744073709551615"},
        StrCase{Variant::fromDecimal("12.50"), " 12.5"}, StrCase{Variant::fromDecimal("0.00"), " 0"},
        StrCase{Variant::fromDecimal("-000123.456789012345678901234567890"), "-123.45678901234567890123456789"},
        StrCase{Variant::fromCurrency("922337203685477.5807"), " 922337203685477.5807"},
        StrCase{Variant::fromText("-3"), "-3"}, StrCase{Variant::fromText(" 12.50 "), " 12.5"}));

// Null and the empty text are refused like "abc"; neither counts as zero.
TEST(StrForm, RefusesWhatIsNoNumber) {
  for (const auto& value :
       {Variant::fromText("abc"), Variant::fromText(""), Variant::null(), Variant::fromText("1.2.3")}) {
    try {
      engine::strForm(value);
      FAIL() << "no failure";
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::TypeMismatch);
    }
  }
}

// strFormOfText reports a bad text by an empty result, where strForm throws.
TEST(StrForm, WritersAppendAPointOnlyWhenThereIsNone) {
  EXPECT_EQ(engine::withDecimalPoint(" 3"), " 3.0");
  EXPECT_EQ(engine::withDecimalPoint("-2.25"), "-2.25");
  EXPECT_EQ(engine::strFormOfText("0.00").value(), " 0");
  EXPECT_FALSE(engine::strFormOfText("12a").has_value());
}

// An exponent needs digits after its "e", so "1e" is refused while "-4.5e3" is accepted.
TEST(StrForm, ReadsAsNumber) {
  EXPECT_TRUE(engine::readsAsNumber("42"));
  EXPECT_TRUE(engine::readsAsNumber("-4.5e3"));
  EXPECT_TRUE(engine::readsAsNumber(" .5"));
  EXPECT_FALSE(engine::readsAsNumber(""));
  EXPECT_FALSE(engine::readsAsNumber("'12'"));
  EXPECT_FALSE(engine::readsAsNumber("1e"));
}

}  // namespace
