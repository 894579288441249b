/*
 * Checks the predicates that sort ADO data types into groups against a table naming the one group
 * expected for each listed type. The test puts all seven predicates to each row, so a type that
 * also answers to a second group fails just as one that misses its own. isNumberType spans groups:
 * it must hold for integer, float and decimal types alike.
 */
#include <gtest/gtest.h>

#include "platform/ado/TypeGroups.h"

namespace {

// None marks types that all seven predicates must refuse. adBSTR is one of them, so it does not
// count as a character type, and adBoolean does not count as an integer.
enum Group { None, Integer, Float, Decimal, Date, Character, Binary };

struct TypeCase {
  ado::DataTypeEnum type;
  Group group;
};

const TypeCase typeCases[] = {
    {ado::adEmpty, None},
    {ado::adSmallInt, Integer},
    {ado::adInteger, Integer},
    {ado::adSingle, Float},
    {ado::adDouble, Float},
    {ado::adCurrency, Decimal},
    {ado::adDate, Date},
    {ado::adBSTR, None},
    {ado::adBoolean, None},
    {ado::adVariant, None},
    {ado::adDecimal, Decimal},
    {ado::adTinyInt, Integer},
    {ado::adUnsignedTinyInt, Integer},
    {ado::adUnsignedSmallInt, Integer},
    {ado::adUnsignedInt, Integer},
    {ado::adBigInt, Integer},
    {ado::adUnsignedBigInt, Integer},
    {ado::adGUID, None},
    {ado::adBinary, Binary},
    {ado::adChar, Character},
    {ado::adWChar, Character},
    {ado::adNumeric, Decimal},
    {ado::adDBDate, Date},
    {ado::adDBTime, Date},
    {ado::adDBTimeStamp, Date},
    {ado::adVarNumeric, Decimal},
    {ado::adVarChar, Character},
    {ado::adLongVarChar, Character},
    {ado::adVarWChar, Character},
    {ado::adLongVarWChar, Character},
    {ado::adVarBinary, Binary},
    {ado::adLongVarBinary, Binary},
};

TEST(TypeGroups, EveryTypeBelongsToOneGroupAtMost) {
  for (const TypeCase& c : typeCases) {
    EXPECT_EQ(ado::isIntegerType(c.type), c.group == Integer) << c.type;
    EXPECT_EQ(ado::isFloatType(c.type), c.group == Float) << c.type;
    EXPECT_EQ(ado::isDecimalType(c.type), c.group == Decimal) << c.type;
    EXPECT_EQ(ado::isNumberType(c.type), c.group == Integer || c.group == Float || c.group == Decimal) << c.type;
    EXPECT_EQ(ado::isDateType(c.type), c.group == Date) << c.type;
    EXPECT_EQ(ado::isCharacterType(c.type), c.group == Character) << c.type;
    EXPECT_EQ(ado::isBinaryType(c.type), c.group == Binary) << c.type;
  }
}

}  // namespace
