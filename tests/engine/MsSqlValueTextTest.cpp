/*
 * Checks how values read from MS SQL Server are turned into the form that goes to MySQL. A table
 * of cases passes one value, its ADO type and its column entry through DataValue and compares the
 * resulting Variant, while the later tests call the text helpers directly with literals. All input
 * is built in memory and nothing is shared but two constant column entries, so the tests need no
 * server and can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/ValueText.h"
#include "platform/ado/Error.h"

namespace {

using ado::Variant;
using engine::ColumnInfo;
using engine::ColumnInfoList;

struct DataValueCase {
  // Names the case in GoogleTest's output through PrintTo below.
  const char* what;
  Variant value;
  ado::DataTypeEnum type;
  // Supplies what the value alone cannot tell: the default text that replaces a null, whether null
  // is allowed, and, as the third member, whether a GUID keeps its braced text for a key.
  ColumnInfo column;
  Variant expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DataValueCase. Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const DataValueCase& c, std::ostream* os) {
  *os << c.what;
}

class DataValueCases : public testing::TestWithParam<DataValueCase> {};

TEST_P(DataValueCases, GivesTheFieldValue) {
  const DataValueCase& c = GetParam();
  // The entry under test stands at index 1 between two blank ones. A lookup that is off by one
  // would read a blank entry and lose, for example, the default 'abc'.
  const ColumnInfoList columns{ColumnInfo{}, c.column, ColumnInfo{}};
  EXPECT_EQ(engine::mssql_to_mysql::DataValue(c.value, c.type, columns, 1), c.expected);
}

// The fraction is given in nanoseconds, so 123000000 means 0.123 seconds.
ado::DateTime at(int year, int month, int day, int hour, int minute, int second, std::int32_t nanos = 0) {
  ado::DateTime v;
  v.year = year, v.month = month, v.day = day, v.hour = hour, v.minute = minute, v.second = second;
  v.nanosecond = nanos;
  return v;
}

// An empty first member means the column has no default.
const ColumnInfo nullable{"", true};
const ColumnInfo notNull{"", false};

// Floats and decimals become text with a fixed layout: a blank takes the place of the minus sign,
// and a whole float gains ".0", so 2 gives " 2.0" and -1 gives "-1.0". Exponents are written out,
// so 1e20 becomes a 1 with twenty zeros. A null is replaced only in a not-null column, by the
// default text exactly as recorded, apostrophes included. Values of sql_variant become the UTF-8
// bytes of their text, so "ä" gives C3 A4, but bytes pass unchanged.
INSTANTIATE_TEST_SUITE_P(
    Values, DataValueCases,
    testing::Values(
        DataValueCase{"null in a nullable column", Variant::null(), ado::adVarChar, nullable, Variant::null()},
        DataValueCase{"null in a not-null column with default", Variant::null(), ado::adInteger,
                      ColumnInfo{"'abc'", false}, Variant::fromText("'abc'")},
        DataValueCase{"null in a not-null column without default", Variant::null(), ado::adInteger, notNull,
                      Variant::fromText("")},
        DataValueCase{"the text Null stays text", Variant::fromText("Null"), ado::adVarWChar, nullable,
                      Variant::fromText("Null")},
        DataValueCase{"integer", Variant::fromInt(-42), ado::adInteger, notNull, Variant::fromInt(-42)},
        DataValueCase{"tinyint", Variant::fromInt(255), ado::adUnsignedTinyInt, notNull, Variant::fromInt(255)},
        DataValueCase{"float 2", Variant::fromDouble(2), ado::adDouble, notNull, Variant::fromText(" 2.0")},
        DataValueCase{"float 2.5", Variant::fromDouble(2.5), ado::adDouble, notNull, Variant::fromText(" 2.5")},
        DataValueCase{"float -1", Variant::fromDouble(-1), ado::adDouble, notNull, Variant::fromText("-1.0")},
        DataValueCase{"float without exponent", Variant::fromDouble(1e20), ado::adDouble, notNull,
                      Variant::fromText(" 100000000000000000000.0")},
        DataValueCase{"small float without exponent", Variant::fromSingle(1.5e-6f), ado::adSingle, notNull,
                      Variant::fromText(" 0.0000015")},
        DataValueCase{"money keeps its digits", Variant::fromCurrency("-922337203685477.5808"), ado::adCurrency,
                      notNull, Variant::fromText("-922337203685477.5808")},
        DataValueCase{"decimal keeps every digit", Variant::fromDecimal("12345678901234567890.123456789"),
                      ado::adNumeric, notNull, Variant::fromText(" 12345678901234567890.123456789")},
        DataValueCase{"true", Variant::fromBool(true), ado::adBoolean, notNull, Variant::fromInt(1)},
        DataValueCase{"false", Variant::fromBool(false), ado::adBoolean, notNull, Variant::fromInt(0)},
        DataValueCase{"guid", Variant::fromText("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), ado::adGUID, notNull,
                      Variant::fromText("0x6F9619FF8B86D011B42D00C04FC964FF")},
        // A GUID column made CHAR(38) for a key takes the braced text.
        DataValueCase{"guid of a key", Variant::fromText("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), ado::adGUID,
                      ColumnInfo{"", false, true}, Variant::fromText("{6F9619FF-8B86-D011-B42D-00C04FC964FF}")},
        DataValueCase{"datetime keeps its fraction", Variant::fromDateTime(at(2001, 2, 3, 4, 5, 6, 123000000)),
                      ado::adDBTimeStamp, notNull, Variant::fromDateTime(at(2001, 2, 3, 4, 5, 6, 123000000))},
        DataValueCase{"varbinary stays bytes", Variant::fromBytes({0, 10, 255}), ado::adVarBinary, notNull,
                      Variant::fromBytes({0, 10, 255})},
        DataValueCase{"sql_variant number as its text", Variant::fromInt(7), ado::adVariant, notNull,
                      Variant::fromBytes({'7'})},
        DataValueCase{"sql_variant float as its text", Variant::fromDouble(-2.5), ado::adVariant, notNull,
                      Variant::fromBytes({'-', '2', '.', '5'})},
        DataValueCase{"sql_variant text", Variant::fromText("ä"), ado::adVariant, notNull,
                      Variant::fromBytes({0xC3, 0xA4})},
        DataValueCase{"sql_variant bytes", Variant::fromBytes({0, 1}), ado::adVariant, notNull,
                      Variant::fromBytes({0, 1})},
        DataValueCase{"type outside the table", Variant::fromInt(1), ado::adEmpty, notNull, Variant()}));

TEST(DataValue, FailsOutsideTheColumnList) {
  try {
    // Indexes count from zero: a list of two entries has 0 and 1, so 2 is the first index past its
    // end.
    engine::mssql_to_mysql::DataValue(Variant::fromInt(1), ado::adInteger, ColumnInfoList(2), 2);
    // Without this line a call that returns normally would let the test pass.
    FAIL() << "no failure";
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), 9);
  }
}

TEST(FieldText, WritesWhatTheRowCopyAssigns) {
  using engine::mssql_to_mysql::fieldText;
  // A Variant without a value gives empty text, not a word such as NULL.
  EXPECT_EQ(fieldText(Variant()), "");
  EXPECT_EQ(fieldText(Variant::fromInt(-12)), "-12");
  EXPECT_EQ(fieldText(Variant::fromText(" 2.0")), " 2.0");
  // A double that reaches this function directly gets neither the leading blank nor the ".0" that
  // DataValue adds, but it is still written without an exponent.
  EXPECT_EQ(fieldText(Variant::fromDouble(1e21)), "1000000000000000000000");
  EXPECT_EQ(fieldText(Variant::fromDateTime(at(2001, 2, 3, 4, 5, 6))), "2001-02-03 04:05:06");
  // The fraction appears only when it is not zero: 997000000 nanoseconds give ".997", while the
  // value above ends at its seconds.
  EXPECT_EQ(fieldText(Variant::fromDateTime(at(1999, 12, 31, 23, 59, 59, 997000000))), "1999-12-31 23:59:59.997");
}

TEST(Quote, EscapesBackslashesThenQuotesThenApostrophes) {
  using engine::mssql_to_mysql::Quote;
  // The order matters. Doubling backslashes first turns \" into \\" and escaping the quote then
  // gives \\\". The other way round, the backslash added for the quote would be doubled too,
  // leaving four backslashes and a bare quote.
  EXPECT_EQ(Quote("\\\""), "\\\\\\\"");  // backslash, quote: three backslashes, quote
  // An apostrophe is doubled, not given a backslash.
  EXPECT_EQ(Quote("it's"), "it''s");
  EXPECT_EQ(Quote("plain"), "plain");
  EXPECT_EQ(Quote(""), "");
}

TEST(HexCodeGUID, TakesTheDigitsOfTheBracedFormInTextOrder) {
  using engine::mssql_to_mysql::HexCodeGUID;
  // The letters keep their case: only the braces and hyphens go, and 0x is put in front.
  EXPECT_EQ(HexCodeGUID("{6f9619ff-8B86-D011-B42D-00C04FC964FF}"), "0x6f9619ff8B86D011B42D00C04FC964FF");
  // The digits are not checked, so characters that are not hexadecimal pass through.
  EXPECT_EQ(HexCodeGUID("{zzzzzzzz-8B86-D011-B42D-00C04FC964FF}"), "0xzzzzzzzz8B86D011B42D00C04FC964FF");
  // Text without braces does not count as a GUID and gives the fixed result 0x00, as empty text
  // does.
  EXPECT_EQ(HexCodeGUID("6F9619FF-8B86-D011-B42D-00C04FC964FF"), "0x00");
  EXPECT_EQ(HexCodeGUID(""), "0x00");
}

}  // namespace
