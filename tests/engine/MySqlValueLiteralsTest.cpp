/*
 * Checks the text that DataValue writes into a T-SQL script for a value and its ADO type. The
 * table of cases feeds one parameterized test that compares whole strings, so a space, a sign or a
 * quote counts as part of the result. Two plain tests stand beside it: one for values that must
 * raise an ADO type mismatch, one for the hexadecimal form that binary values take. Nothing here
 * needs a database, since values and column information are built in place.
 */
#include <gtest/gtest.h>

#include "engine/HexCode.h"
#include "engine/mysql_to_mssql/ValueLiterals.h"
#include "platform/ado/Error.h"

namespace {

using ado::Variant;
using engine::ColumnInfo;

// The column information comes last so that a case can leave it out and get a nullable column with
// an empty default. Only the cases about null in a NOT NULL column spell it out, with the default
// literal first and the nullable flag second.
struct LiteralCase {
  std::string name;
  ado::DataTypeEnum type;
  Variant value;
  std::string expected;
  ColumnInfo column{"", true};
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LiteralCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const LiteralCase& c, std::ostream* os) {
  *os << c.name;
}

class DataValue : public testing::TestWithParam<LiteralCase> {};

TEST_P(DataValue, WritesTheLiteral) {
  // The function is called by its full name because the fixture is also called DataValue and would
  // hide it inside the test body.
  EXPECT_EQ(engine::mysql_to_mssql::DataValue(GetParam().type, GetParam().value, GetParam().column),
            GetParam().expected);
}

// Leaves the fraction at zero and marks both parts as present, so at(1753, 1, 1) is midnight on
// that day and not a bare date.
ado::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return ado::DateTime{y, mo, d, h, mi, s, 0, ado::DateTime::Part::DateAndTime};
}

// Each name becomes part of a test name, so it must be unique and hold only letters and digits.
// Floats keep a blank where a minus would stand and gain ".0" when they have no point: 3 gives "
// 3.0", -2.25 gives "-2.25". 1e36 has 37 digits, and the added zero makes 38, so it is still
// written plainly. Null gives NULL in a nullable column and otherwise the column's default, even
// an empty one. Dates before 1753 are raised to that limit, and a time alone is placed on
// 1899-12-30.
INSTANTIATE_TEST_SUITE_P(
    Values, DataValue,
    testing::Values(
        LiteralCase{"nullInNullableColumn", ado::adInteger, Variant::null(), "NULL"},
        LiteralCase{"nullInNotNullColumnTakesItsDefault",
                    ado::adDBTimeStamp,
                    Variant::null(),
                    "'1753-01-01T00:00:00'",
                    {"'1753-01-01T00:00:00'", false}},
        LiteralCase{"nullInNotNullColumnWithoutDefault", ado::adVarChar, Variant::null(), "", {"", false}},
        LiteralCase{"integer", ado::adInteger, Variant::fromInt(42), "42"},
        LiteralCase{"negativeInteger", ado::adTinyInt, Variant::fromInt(-7), "-7"},
        LiteralCase{"largestUnsignedBigint", ado::adUnsignedInt, Variant::fromUInt(18446744073709551615u),
                    "18446744073709551615"},
        LiteralCase{"smallestBigint", ado::adBigInt, Variant::fromInt(std::numeric_limits<std::int64_t>::min()),
                    "-9223372036854775808"},
        LiteralCase{"booleanTrue", ado::adBoolean, Variant::fromBool(true), "1"},
        LiteralCase{"booleanFalse", ado::adBoolean, Variant::fromBool(false), "0"},
        LiteralCase{"bitAsByte", ado::adBoolean, Variant::fromBytes({1}), "1"},
        LiteralCase{"double", ado::adDouble, Variant::fromDouble(12.5), " 12.5"},
        LiteralCase{"wholeDouble", ado::adDouble, Variant::fromDouble(3), " 3.0"},
        LiteralCase{"negativeDouble", ado::adDouble, Variant::fromDouble(-2.25), "-2.25"},
        LiteralCase{"hugeDoubleWithoutExponent", ado::adDouble, Variant::fromDouble(1e20), " 100000000000000000000.0"},
        LiteralCase{"tinyDoubleWithoutExponent", ado::adSingle, Variant::fromSingle(1.5e-6f), " 0.0000015"},
        // Beyond 38 digits T-SQL takes no numeric literal: such a float keeps its exponent.
        LiteralCase{"doubleBeyondNumericLiterals", ado::adDouble, Variant::fromDouble(1e300), " 1e+300"},
        LiteralCase{"tinyDoubleBeyondNumericLiterals", ado::adDouble, Variant::fromDouble(-1.25e-50), "-1.25e-50"},
        LiteralCase{"largestSingle", ado::adSingle, Variant::fromSingle(3.4028235e38f), " 3.4028235e+38"},
        LiteralCase{"thirtyEightDigitsStayPlain", ado::adDouble, Variant::fromDouble(1e36),
                    " 1000000000000000000000000000000000000.0"},
        LiteralCase{"decimalKeepsEveryDigit", ado::adNumeric, Variant::fromText("-12345678901234567890.123456789"),
                    "-12345678901234567890.123456789"},
        LiteralCase{"decimalZero", ado::adNumeric, Variant::fromDecimal("0.00"), " 0.0"},
        LiteralCase{"text", ado::adVarChar, Variant::fromText("O'Brien"), "N'O''Brien'"},
        LiteralCase{"textThatReadsAsNumber", ado::adChar, Variant::fromText("42"), "N'42'"},
        LiteralCase{"textOutsideLatin1", ado::adLongVarChar, Variant::fromText("Ωμέγα 😀"), "N'Ωμέγα 😀'"},
        LiteralCase{"date", ado::adDBTimeStamp, Variant::fromDateTime(at(2005, 3, 4, 13, 5, 9)),
                    "'2005-03-04T13:05:09'"},
        LiteralCase{"dateAsText", ado::adDBTimeStamp, Variant::fromText("2005-03-04 13:05:09"),
                    "'2005-03-04T13:05:09'"},
        LiteralCase{"dateBefore1753", ado::adDBDate, Variant::fromText("1700-01-01"), "'1753-01-01T00:00:00'"},
        LiteralCase{"zeroDateTime", ado::adDBTimeStamp, Variant::fromText("0000-00-00 00:00:00"),
                    "'1753-01-01T00:00:00'"},
        LiteralCase{"zeroDate", ado::adDBDate, Variant::fromText("0000-00-00"), "'1753-01-01T00:00:00'"},
        LiteralCase{"theLimitItself", ado::adDBTimeStamp, Variant::fromDateTime(at(1753, 1, 1)),
                    "'1753-01-01T00:00:00'"},
        LiteralCase{"dateOnly", ado::adDBDate, Variant::fromText("2020-02-29"), "'2020-02-29T00:00:00'"},
        LiteralCase{"timeAlone", ado::adDBTime, Variant::fromText("13:05:09"), "'1899-12-30T13:05:09'"},
        // No time of day: MS SQL Server is given it as it stands, and refuses it.
        LiteralCase{"timeBeyondADay", ado::adDBTime, Variant::fromText("838:59:59"), "N'838:59:59'"},
        LiteralCase{"negativeTime", ado::adDBTime, Variant::fromText("-00:00:01"), "N'-00:00:01'"},
        LiteralCase{"timeWithFraction", ado::adDBTime, Variant::fromText("13:05:09.25"), "'1899-12-30T13:05:09.25'"},
        LiteralCase{"microseconds", ado::adDBTimeStamp, Variant::fromText("2024-05-06 07:08:09.000123"),
                    "'2024-05-06T07:08:09.000123'"},
        LiteralCase{"binaryWithNul", ado::adVarBinary, Variant::fromBytes({1, 171, 0}), "0x01AB00"},
        LiteralCase{"emptyBinary", ado::adLongVarBinary, Variant::fromBytes({}), "0x"},
        LiteralCase{"fixedBinary", ado::adBinary, Variant::fromBytes({0, 10, 255}), "0x000AFF"}),
    [](const auto& test) { return test.param.name; });

// A value that cannot be read as its type must raise an error rather than end up in the script as
// some other literal.
TEST(DataValue, RefusesValuesItsTypeCannotRead) {
  const std::vector<std::pair<ado::DataTypeEnum, Variant>> cases = {
      {ado::adDouble, Variant::fromText("abc")},
      {ado::adGUID, Variant::fromText("{00000000-0000-0000-0000-000000000000}")},
  };
  for (const auto& [type, value] : cases) {
    try {
      engine::mysql_to_mssql::DataValue(type, value, ColumnInfo{"", true});
      // ADD_FAILURE lets the loop go on, so the second case is still tried when the first is
      // wrongly accepted. FAIL would leave the test here.
      ADD_FAILURE() << "type " << type << " was taken";
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::TypeMismatch) << type;
    }
  }
}

// 10 must give "0A" and not "A", or the bytes after it would shift by half a byte. No bytes at all
// still give the prefix, which is a valid empty binary literal in T-SQL.
TEST(HexCode, WritesTwoUpperCaseDigitsPerByte) {
  EXPECT_EQ(engine::HexCode({0, 10, 255, 16}), "0x000AFF10");
  EXPECT_EQ(engine::HexCode({}), "0x");
}

}  // namespace
