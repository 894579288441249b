// MS SQL Server's column types as the catalogue reports them.
#include <gtest/gtest.h>

#include "platform/odbc/MsSqlTypes.h"

namespace {

using ado::Variant;
// Stands in the Attributes place of the table rows below, which hold either this flag or 0; the
// nullable flag is added by the test itself.
constexpr std::int32_t fixed = ado::adColFixed;

// Both members are filled by position from nested braces, so a change in the member order of
// either struct shifts the values of every row in the table. Members a row leaves out keep their
// defaults.
struct TypeCase {
  odbc::MsSqlSystemColumn system;  // name, type, max_length, precision, scale, nullable
  ado::Column expected;            // name, Type, DefinedSize, Precision, NumericScale, Attributes
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TypeCase; without it a failing row is printed as raw bytes. The length shown is the system
// view's, for example nvarchar(80) or varchar(-1).
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.system.typeName << "(" << c.system.maxLength << ")";
}

// The plain TEST further down uses the same suite name without a clash, because the parameterised
// suite is registered with its prefix, as TypeTable/MsSqlCatalogTypeTest.
class MsSqlCatalogTypeTest : public testing::TestWithParam<TypeCase> {};

// Runs each row twice, as NOT NULL and as nullable, and compares whole columns, so nullability may
// change the one flag and nothing else.
TEST_P(MsSqlCatalogTypeTest, ASystemViewRowBecomesItsCatalogueColumn) {
  // A copy, since GetParam returns a const reference and the nullable member is set both ways.
  odbc::MsSqlSystemColumn system = GetParam().system;
  system.nullable = false;
  EXPECT_EQ(odbc::msSqlCatalogColumn(system), GetParam().expected);
  system.nullable = true;
  ado::Column nullable = GetParam().expected;
  // Or-ed in so that the other attributes stay: a nullable int expects adColFixed and
  // adColNullable together, a nullable varchar adColNullable alone.
  nullable.Attributes |= ado::adColNullable;
  EXPECT_EQ(odbc::msSqlCatalogColumn(system), nullable);
}

// The system view counts bytes while DefinedSize counts characters for the Unicode types, so
// nvarchar 80 becomes 40. A length of -1 becomes 2147483647, or 1073741823 for Unicode; text,
// ntext and image get the same sizes although their row says 16. The types from date to
// datetimeoffset become text as wide as their precision, with precision and scale cleared:
// datetime2 with 27 and 7 gives size 27, 0, 0. A type without a counterpart, here geography, gives
// adEmpty with size 0.
INSTANTIATE_TEST_SUITE_P(
    TypeTable, MsSqlCatalogTypeTest,
    testing::Values(TypeCase{{"c", "bit", 1, 1, 0}, {"c", ado::adBoolean, 1, 1, 0, fixed}},
                    TypeCase{{"c", "tinyint", 1, 3, 0}, {"c", ado::adUnsignedTinyInt, 1, 3, 0, fixed}},
                    TypeCase{{"c", "smallint", 2, 5, 0}, {"c", ado::adSmallInt, 2, 5, 0, fixed}},
                    TypeCase{{"c", "int", 4, 10, 0}, {"c", ado::adInteger, 4, 10, 0, fixed}},
                    TypeCase{{"c", "bigint", 8, 19, 0}, {"c", ado::adBigInt, 8, 19, 0, fixed}},
                    TypeCase{{"c", "real", 4, 24, 0}, {"c", ado::adSingle, 4, 24, 0, fixed}},
                    TypeCase{{"c", "float", 8, 53, 0}, {"c", ado::adDouble, 8, 53, 0, fixed}},
                    TypeCase{{"c", "smallmoney", 4, 10, 4}, {"c", ado::adCurrency, 4, 10, 4, fixed}},
                    TypeCase{{"c", "money", 8, 19, 4}, {"c", ado::adCurrency, 8, 19, 4, fixed}},
                    TypeCase{{"c", "decimal", 9, 10, 2}, {"c", ado::adNumeric, 9, 10, 2, fixed}},
                    TypeCase{{"c", "numeric", 17, 38, 12}, {"c", ado::adNumeric, 17, 38, 12, fixed}},
                    TypeCase{{"c", "smalldatetime", 4, 16, 0}, {"c", ado::adDBTimeStamp, 4, 16, 0, fixed}},
                    TypeCase{{"c", "datetime", 8, 23, 3}, {"c", ado::adDBTimeStamp, 8, 23, 3, fixed}},
                    TypeCase{{"c", "char", 10, 0, 0}, {"c", ado::adChar, 10, 0, 0, fixed}},
                    TypeCase{{"c", "varchar", 40, 0, 0}, {"c", ado::adVarChar, 40, 0, 0, 0}},
                    TypeCase{{"c", "varchar", -1, 0, 0}, {"c", ado::adLongVarChar, 2147483647, 0, 0, 0}},
                    TypeCase{{"c", "text", 16, 0, 0}, {"c", ado::adLongVarChar, 2147483647, 0, 0, 0}},
                    TypeCase{{"c", "nchar", 20, 0, 0}, {"c", ado::adWChar, 10, 0, 0, fixed}},
                    TypeCase{{"c", "nvarchar", 80, 0, 0}, {"c", ado::adVarWChar, 40, 0, 0, 0}},
                    TypeCase{{"c", "nvarchar", -1, 0, 0}, {"c", ado::adLongVarWChar, 1073741823, 0, 0, 0}},
                    TypeCase{{"c", "ntext", 16, 0, 0}, {"c", ado::adLongVarWChar, 1073741823, 0, 0, 0}},
                    TypeCase{{"c", "xml", -1, 0, 0}, {"c", ado::adLongVarWChar, 1073741823, 0, 0, 0}},
                    TypeCase{{"c", "binary", 16, 0, 0}, {"c", ado::adBinary, 16, 0, 0, fixed}},
                    TypeCase{{"c", "timestamp", 8, 0, 0}, {"c", ado::adBinary, 8, 0, 0, fixed}},
                    TypeCase{{"c", "varbinary", 100, 0, 0}, {"c", ado::adVarBinary, 100, 0, 0, 0}},
                    TypeCase{{"c", "varbinary", -1, 0, 0}, {"c", ado::adLongVarBinary, 2147483647, 0, 0, 0}},
                    TypeCase{{"c", "image", 16, 0, 0}, {"c", ado::adLongVarBinary, 2147483647, 0, 0, 0}},
                    TypeCase{{"c", "uniqueidentifier", 16, 0, 0}, {"c", ado::adGUID, 16, 0, 0, fixed}},
                    TypeCase{{"c", "sql_variant", 8016, 0, 0}, {"c", ado::adVariant, 8016, 0, 0, 0}},
                    TypeCase{{"c", "date", 3, 10, 0}, {"c", ado::adVarWChar, 10, 0, 0, 0}},
                    TypeCase{{"c", "time", 5, 16, 7}, {"c", ado::adVarWChar, 16, 0, 0, 0}},
                    TypeCase{{"c", "datetime2", 8, 27, 7}, {"c", ado::adVarWChar, 27, 0, 0, 0}},
                    TypeCase{{"c", "datetimeoffset", 10, 34, 7}, {"c", ado::adVarWChar, 34, 0, 0, 0}},
                    TypeCase{{"c", "geography", -1, 0, 0}, {"c", ado::adEmpty, 0, 0, 0, 0}}),
    [](const auto& test) {
      const auto& system = test.param.system;
      // Test names must be unique within the suite, and varchar, nvarchar and varbinary each
      // appear twice; the suffix gives varchar and varchar_max.
      return system.typeName + (system.maxLength == -1 ? "_max" : "");
    });

// The engine reads a case-sensitive or binary comparison from it.
TEST(MsSqlCatalogTypeTest, TheColumnsCollationReachesTheCatalogue) {
  odbc::MsSqlSystemColumn system{"c", "varchar", 10, 0, 0};
  // Set by name after the braces, which stop at the scale; the name must come through unchanged,
  // as its CS part is what tells that case counts.
  system.collation = "Latin1_General_100_CS_AS";
  EXPECT_EQ(odbc::msSqlCatalogColumn(system).Collation, "Latin1_General_100_CS_AS");
}

// The type name is matched in any case and comes back in lower case, synonyms resolved, with the
// column name left empty.
TEST(MsSqlSystemTypeTest, ATypeAsWrittenGetsTheSystemViewsSizes) {
  struct Case {
    const char* type;
    // What stands between the parentheses, empty where the type is written without them.
    const char* arguments;
    // nullopt where the type or its arguments are refused.
    std::optional<odbc::MsSqlSystemColumn> expected;
  };
  // Lengths come out in bytes: NVARCHAR(40) gives 80, and sysname, 128 characters, gives 256.
  // Missing arguments take the server's defaults, so decimal is 18, 0 and char is 1. Refused are
  // lengths one past the limit (8001 bytes, 4001 Unicode characters), max on binary, a precision
  // above 38, an argument on int and a name the server lacks.
  const Case cases[] = {
      {"NVARCHAR", "40", odbc::MsSqlSystemColumn{"", "nvarchar", 80, 0, 0}},
      {"varchar", "max", odbc::MsSqlSystemColumn{"", "varchar", -1, 0, 0}},
      {"char", "", odbc::MsSqlSystemColumn{"", "char", 1, 0, 0}},
      {"decimal", "", odbc::MsSqlSystemColumn{"", "decimal", 9, 18, 0}},
      {"numeric", "10, 2", odbc::MsSqlSystemColumn{"", "numeric", 9, 10, 2}},
      {"float", "24", odbc::MsSqlSystemColumn{"", "real", 4, 24, 0}},
      {"rowversion", "", odbc::MsSqlSystemColumn{"", "timestamp", 8, 0, 0}},
      {"sysname", "", odbc::MsSqlSystemColumn{"", "nvarchar", 256, 0, 0}},
      {"datetime2", "3", odbc::MsSqlSystemColumn{"", "datetime2", 7, 23, 3}},
      {"BigInt", "", odbc::MsSqlSystemColumn{"", "bigint", 8, 19, 0}},
      {"varchar", "8001", std::nullopt},
      {"nvarchar", "4001", std::nullopt},
      {"binary", "max", std::nullopt},
      {"decimal", "39,2", std::nullopt},
      {"int", "11", std::nullopt},
      {"mediumint", "", std::nullopt},
  };
  // The message names the type as written, since one loop covers all the cases and goes on after a
  // mismatch.
  for (const Case& c : cases)
    EXPECT_EQ(odbc::msSqlSystemType(c.type, c.arguments), c.expected) << c.type << "(" << c.arguments << ")";
}

TEST(MsSqlValueKindTest, ValuesAreReadAsTheKindOfTheirType) {
  using Kind = Variant::Kind;
  // The kind can differ from the catalogue type: uniqueidentifier and sql_variant are catalogued
  // as adGUID and adVariant but read as text. datetime2, date and datetimeoffset are text in both
  // places, unlike datetime.
  const std::pair<const char*, Kind> cases[] = {
      {"bit", Kind::Boolean},           {"tinyint", Kind::Int64},     {"bigint", Kind::Int64},
      {"real", Kind::Single},           {"float", Kind::Double},      {"money", Kind::Currency},
      {"decimal", Kind::Decimal},       {"datetime", Kind::DateTime}, {"smalldatetime", Kind::DateTime},
      {"datetime2", Kind::Text},        {"date", Kind::Text},         {"datetimeoffset", Kind::Text},
      {"uniqueidentifier", Kind::Text}, {"sql_variant", Kind::Text},  {"nvarchar", Kind::Text},
      {"timestamp", Kind::Binary},      {"image", Kind::Binary},
  };
  for (const auto& [type, kind] : cases) EXPECT_EQ(odbc::msSqlValueKind(type), kind) << type;
}

TEST(MsSqlGuidTextTest, GuidsAreBracedAndUpperCase) {
  EXPECT_EQ(odbc::msSqlGuidText("6f9619ff-8b86-d011-b42d-00c04fc964ff"), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  // Braces already present are not doubled.
  EXPECT_EQ(odbc::msSqlGuidText("{6f9619ff-8b86-d011-b42d-00c04fc964ff}"), "{6F9619FF-8B86-D011-B42D-00C04FC964FF}");
  // The hyphens are required; 32 bare digits are refused.
  EXPECT_EQ(odbc::msSqlGuidText("6f9619ff8b86d011b42d00c04fc964ff"), std::nullopt);
  // Length and hyphens are right here, so only the check of the digits can refuse the final g.
  EXPECT_EQ(odbc::msSqlGuidText("6f9619ff-8b86-d011-b42d-00c04fc964fg"), std::nullopt);
}

}  // namespace
