#include <gtest/gtest.h>

#include "engine/mssql_to_mysql/ColumnType.h"
#include "engine/mssql_to_mysql/TextCollation.h"
#include "platform/ado/Error.h"

namespace {

using engine::ColumnInfo;
using engine::mssql_to_mysql::ColumnRole;
using engine::mssql_to_mysql::MySqlDefault;
using engine::mssql_to_mysql::StoredDefault;
using Identity = ColumnRole::Identity;

ado::Column column(ado::DataTypeEnum type, std::int64_t size = 0, std::int32_t attributes = ado::adColNullable) {
  ado::Column c;
  c.Name = "c";
  c.Type = type;
  c.DefinedSize = size;
  c.Attributes = attributes;
  return c;
}

struct TypeCase {
  ado::Column col;
  std::string expected;
  ColumnRole role = {};
};
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.col.Type << "/" << c.col.DefinedSize << (c.role.keyed ? " keyed" : "") << " " << c.col.Collation;
}

class TypeCases : public testing::TestWithParam<TypeCase> {};

TEST_P(TypeCases, MapsTheAdoType) {
  EXPECT_EQ(engine::mssql_to_mysql::typeText(GetParam().col, GetParam().role, "utf8mb4_uca1400_as_ci"),
            GetParam().expected);
}

ado::Column collated(ado::Column c, std::string collation) {
  c.Collation = std::move(collation);
  return c;
}

ado::Column numeric(std::int32_t precision, std::uint8_t scale) {
  ado::Column c = column(ado::adNumeric);
  c.Precision = precision;
  c.NumericScale = scale;
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    MsSqlTypes, TypeCases,
    testing::Values(
        TypeCase{column(ado::adSmallInt), "SMALLINT(6)"}, TypeCase{column(ado::adInteger), "INT"},
        TypeCase{column(ado::adSingle), "FLOAT"}, TypeCase{column(ado::adDouble), "DOUBLE"},
        TypeCase{column(ado::adCurrency), "DECIMAL(19,4)"}, TypeCase{column(ado::adBoolean), "TINYINT(1)"},
        TypeCase{column(ado::adVariant), "LONGBLOB"}, TypeCase{column(ado::adTinyInt), "TINYINT(1)"},
        TypeCase{column(ado::adUnsignedTinyInt), "TINYINT UNSIGNED"}, TypeCase{column(ado::adBigInt), "BIGINT"},
        TypeCase{column(ado::adGUID), "LONGBLOB"}, TypeCase{column(ado::adBinary, 16), "BLOB"},
        TypeCase{column(ado::adChar, 255), "varchar(255)"}, TypeCase{column(ado::adChar, 256), "Text"},
        TypeCase{column(ado::adWChar, 1), "varchar(1)"}, TypeCase{column(ado::adWChar, 4000), "Text"},
        TypeCase{numeric(38, 10), "DECIMAL(38,10)"}, TypeCase{numeric(5, 0), "DECIMAL(5,0)"},
        TypeCase{column(ado::adDBTimeStamp), "DATETIME(3)"}, TypeCase{column(ado::adVarChar, 255), "VARCHAR(255)"},
        TypeCase{column(ado::adVarChar, 256), "Text"}, TypeCase{column(ado::adLongVarChar, 2147483647), "LONGTEXT"},
        TypeCase{column(ado::adVarWChar, 10), "VARCHAR(10)"}, TypeCase{column(ado::adVarWChar, 1073741823), "Text"},
        TypeCase{column(ado::adLongVarWChar, 1073741823), "LONGTEXT"}, TypeCase{column(ado::adVarBinary, 50), "BLOB"},
        TypeCase{column(ado::adLongVarBinary, 2147483647), "LONGBLOB"}, TypeCase{column(ado::adDate), ""},
        TypeCase{column(ado::adEmpty), ""}));

const ColumnRole keyed{Identity::None, true};

// A column of a key gets a type MySQL indexes whole, as long as it fits MySQL's key length.
INSTANTIATE_TEST_SUITE_P(KeyedTypes, TypeCases,
                         testing::Values(TypeCase{column(ado::adVarWChar, 450), "VARCHAR(450)", keyed},
                                         TypeCase{column(ado::adVarChar, 768), "VARCHAR(768)", keyed},
                                         TypeCase{column(ado::adVarChar, 769), "Text", keyed},
                                         TypeCase{column(ado::adVarWChar, 1073741823), "Text", keyed},
                                         TypeCase{column(ado::adLongVarWChar, 1073741823), "LONGTEXT", keyed},
                                         TypeCase{column(ado::adWChar, 300), "varchar(300)", keyed},
                                         TypeCase{column(ado::adVarChar, 40), "VARCHAR(40)", keyed},
                                         TypeCase{column(ado::adBinary, 16), "VARBINARY(16)", keyed},
                                         TypeCase{column(ado::adVarBinary, 3072), "VARBINARY(3072)", keyed},
                                         TypeCase{column(ado::adVarBinary, 3073), "BLOB", keyed},
                                         TypeCase{column(ado::adLongVarBinary, 2147483647), "LONGBLOB", keyed},
                                         TypeCase{column(ado::adGUID, 16), "CHAR(38)", keyed},
                                         TypeCase{column(ado::adInteger, 4), "INT", keyed}));

// MySQL auto-increments integers only.
INSTANTIATE_TEST_SUITE_P(
    IdentityTypes, TypeCases,
    testing::Values(TypeCase{numeric(18, 0), "BIGINT", {Identity::PrimaryKey, true}},
                    TypeCase{numeric(38, 0), "BIGINT", {Identity::OwnKey, false}},
                    TypeCase{numeric(38, 0), "DECIMAL(38,0)", {Identity::None, true}},
                    TypeCase{column(ado::adUnsignedTinyInt), "TINYINT UNSIGNED", {Identity::PrimaryKey, true}}));

// Case-sensitive and binary collations compare exactly in MySQL too; case-insensitive ones keep
// telling accents apart where they do on the source.
INSTANTIATE_TEST_SUITE_P(
    Collations, TypeCases,
    testing::Values(TypeCase{collated(column(ado::adVarChar, 10), "Latin1_General_CS_AS"),
                             "VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adWChar, 5), "Latin1_General_BIN"),
                             "varchar(5) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adLongVarWChar, 1073741823), "Latin1_General_100_BIN2_UTF8"),
                             "LONGTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adVarWChar, 450), "SQL_Latin1_General_CP1_CS_AS"),
                             "VARCHAR(450) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin", keyed},
                    TypeCase{collated(column(ado::adVarChar, 10), "SQL_Latin1_General_CP1_CI_AS"),
                             "VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci"},
                    TypeCase{collated(column(ado::adVarChar, 10), "Latin1_General_CI_AS_KS_WS"),
                             "VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adVarWChar, 10), "Japanese_XJIS_140_CI_AS_VSS"),
                             "VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adVarWChar, 450), "Modern_Spanish_CI_AS"),
                             "VARCHAR(450) CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci", keyed},
                    TypeCase{collated(column(ado::adLongVarWChar, 1073741823), "bbf_unicode_cp1_ci_as"),
                             "LONGTEXT CHARACTER SET utf8mb4 COLLATE utf8mb4_uca1400_as_ci"},
                    TypeCase{collated(column(ado::adVarChar, 10), "Latin1_General_CI_AI"), "VARCHAR(10)"},
                    TypeCase{collated(column(ado::adVarChar, 10), "Latin1_General_100_CI_AI_SC_UTF8"), "VARCHAR(10)"},
                    TypeCase{collated(column(ado::adVarChar, 10), "Latin1_General_CS_AI"),
                             "VARCHAR(10) CHARACTER SET utf8mb4 COLLATE utf8mb4_bin"},
                    TypeCase{collated(column(ado::adInteger), "Latin1_General_BIN"), "INT"},
                    TypeCase{collated(column(ado::adInteger), "Latin1_General_CI_AS"), "INT"}));

// The destination's collation for text compared ignoring case but not accents, from what
// information_schema.collations lists.
TEST(AccentSensitiveCollation, TakesWhatTheDestinationHas) {
  using engine::mssql_to_mysql::accentSensitiveCollationOf;
  EXPECT_EQ(accentSensitiveCollationOf({"uca1400_as_ci"}), "utf8mb4_uca1400_as_ci");
  EXPECT_EQ(accentSensitiveCollationOf({"utf8mb4_0900_as_ci"}), "utf8mb4_0900_as_ci");
  EXPECT_EQ(accentSensitiveCollationOf({"utf8mb4_0900_as_ci", "uca1400_as_ci"}), "utf8mb4_uca1400_as_ci");
  EXPECT_EQ(accentSensitiveCollationOf({}), "utf8mb4_bin");
}

struct DefaultCase {
  std::int32_t dataType;
  std::string stored;
  MySqlDefault expected;
  ColumnRole role = {};
};
void PrintTo(const DefaultCase& c, std::ostream* os) {
  *os << c.dataType << " " << c.stored;
}

class DefaultCases : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultCases, GivesTheDefault) {
  const DefaultCase& c = GetParam();
  const MySqlDefault found = engine::mssql_to_mysql::mySqlDefault(c.dataType, c.stored, c.role);
  EXPECT_EQ(found.text, c.expected.text);
  EXPECT_EQ(found.literal, c.expected.literal);
  EXPECT_EQ(found.leftOut, c.expected.leftOut);
}

const MySqlDefault leftOut{"", true, true};

INSTANTIATE_TEST_SUITE_P(
    Groups, DefaultCases,
    testing::Values(
        // integers: unchanged once the server's parentheses are gone
        DefaultCase{ado::adInteger, "((0))", {"0"}}, DefaultCase{ado::adBigInt, "((-12))", {"-12"}},
        DefaultCase{ado::adUnsignedTinyInt, "((255))", {"255"}}, DefaultCase{ado::adInteger, "(NULL)", {""}},
        // numbers in the Str form, always with a point
        DefaultCase{ado::adDouble, "((3))", {" 3.0"}}, DefaultCase{ado::adSingle, "((1.5))", {" 1.5"}},
        DefaultCase{ado::adDouble, "((-2.25))", {"-2.25"}}, DefaultCase{ado::adNumeric, "((12.50))", {" 12.5"}},
        DefaultCase{ado::adCurrency, "((1e3))", {" 1000.0"}},
        DefaultCase{ado::adNumeric, "((123456789012345678901234567.8901))", {" 123456789012345678901234567.8901"}},
        // truth values
        DefaultCase{ado::adBoolean, "((1))", {"1"}}, DefaultCase{ado::adBoolean, "((0))", {"0"}},
        DefaultCase{ado::adBoolean, "('true')", {"1"}},
        // date-times: the current time in the column's precision; a date reads as that date
        DefaultCase{ado::adDBTimeStamp, "(getdate())", {"CURRENT_TIMESTAMP(3)", false}},
        DefaultCase{ado::adDBTimeStamp, "(GetDate())", {"CURRENT_TIMESTAMP(3)", false}},
        DefaultCase{ado::adDBTimeStamp, "(sysdatetime())", {"CURRENT_TIMESTAMP(3)", false}},
        DefaultCase{ado::adDBTimeStamp, "(CURRENT_TIMESTAMP)", {"CURRENT_TIMESTAMP(3)", false}},
        DefaultCase{ado::adDBTimeStamp, "('2001-02-03 04:05:06')", {"20010203040506"}},
        DefaultCase{ado::adDBTimeStamp, "('2001-02-03 04:05:06.123')", {"20010203040506.123"}},
        DefaultCase{ado::adDBTimeStamp, "('2001-02-03')", {"20010203000000"}},
        DefaultCase{ado::adDBTimeStamp, "('20010203')", {"20010203000000"}},
        DefaultCase{ado::adDBDate, "('2001-02-03 04:05:06')", {"'2001-02-03 04:05:06'"}},
        DefaultCase{ado::adDate, "(getdate())", {""}},
        // characters: quoted and escaped; a number-looking text keeps its own form
        DefaultCase{ado::adVarChar, "('abc')", {"'abc'"}}, DefaultCase{ado::adVarWChar, "(N'it''s')", {"'it''s'"}},
        DefaultCase{ado::adChar, "('a\\\"b')", {"'a\\\\\\\"b'"}}, DefaultCase{ado::adVarChar, "((12))", {"12"}},
        DefaultCase{ado::adVarChar, "('12')", {"'12'"}}, DefaultCase{ado::adWChar, "('')", {"''"}},
        DefaultCase{ado::adLongVarWChar, "('(x)')", {"'(x)'"}},
        // GUIDs in the form of the column's values; binary
        DefaultCase{ado::adGUID, "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}')", {"0x6F9619FF8B86D011B42D00C04FC964FF"}},
        DefaultCase{ado::adGUID, "('6f9619ff-8b86-d011-b42d-00c04fc964ff')", {"0x6F9619FF8B86D011B42D00C04FC964FF"}},
        DefaultCase{ado::adGUID,
                    "('6f9619ff-8b86-d011-b42d-00c04fc964ff')",
                    {"'{6F9619FF-8B86-D011-B42D-00C04FC964FF}'"},
                    ColumnRole{Identity::None, true}},
        DefaultCase{ado::adVarBinary, "(0x0aff)", {"0x0AFF"}}, DefaultCase{ado::adLongVarBinary, "(0x)", {"0x"}},
        DefaultCase{ado::adBinary, "(0x01)", {"0x01"}}));

// Never a function call as a text, never a table lost for a default: what MySQL has no equal for
// is left out (and reported by the caller).
INSTANTIATE_TEST_SUITE_P(
    LeftOut, DefaultCases,
    testing::Values(DefaultCase{ado::adDBTimeStamp, "(getutcdate())", leftOut},
                    DefaultCase{ado::adDBTimeStamp, "(sysutcdatetime())", leftOut},
                    DefaultCase{ado::adDBTimeStamp, "('soon')", leftOut},
                    // the 2008 date types are text in MySQL
                    DefaultCase{ado::adVarWChar, "(getdate())", leftOut},
                    DefaultCase{ado::adVarChar, "(suser_sname())", leftOut},
                    DefaultCase{ado::adInteger, "(NEXT VALUE FOR [dbo].[s])", leftOut},
                    DefaultCase{ado::adSmallInt, "((1)+(2))", leftOut}, DefaultCase{ado::adGUID, "(newid())", leftOut},
                    DefaultCase{ado::adGUID, "(newsequentialid())", leftOut, ColumnRole{Identity::None, true}},
                    DefaultCase{ado::adGUID, "('no guid')", leftOut}, DefaultCase{ado::adDouble, "('abc')", leftOut},
                    DefaultCase{ado::adBoolean, "('maybe')", leftOut}, DefaultCase{ado::adVarBinary, "((1))", leftOut},
                    DefaultCase{ado::adVariant, "((1))", leftOut}));

TEST(UnwrappedDefault, RemovesOnlyParenthesesAroundTheWhole) {
  using engine::mssql_to_mysql::unwrappedDefault;
  EXPECT_EQ(unwrappedDefault("((0))"), "0");
  EXPECT_EQ(unwrappedDefault("(getdate())"), "getdate()");
  EXPECT_EQ(unwrappedDefault("((1)+(2))"), "(1)+(2)");
  EXPECT_EQ(unwrappedDefault("('a)(b')"), "'a)(b'");
  EXPECT_EQ(unwrappedDefault("0"), "0");
  EXPECT_EQ(unwrappedDefault("()"), "");
}

struct DefinitionCase {
  const char* what;
  ado::Column col;
  ColumnRole role;
  std::optional<StoredDefault> stored;
  std::string expected;
  ColumnInfo info;
  std::optional<std::string> leftOutDefault = std::nullopt;
};
void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.what;
}

class DefinitionCases : public testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionCases, BuildsTheDefinitionAndRecordsTheColumn) {
  const DefinitionCase& c = GetParam();
  // A column without default leaves the entry's default as it was.
  ColumnInfo info{"before", !c.info.IsNullable};
  const engine::mssql_to_mysql::ColumnDefinition definition =
      engine::mssql_to_mysql::columnDefinition(c.col, c.role, "utf8mb4_uca1400_as_ci", c.stored, info);
  EXPECT_EQ(definition.text, c.expected);
  EXPECT_EQ(definition.leftOutDefault, c.leftOutDefault);
  EXPECT_EQ(info.IsNullable, c.info.IsNullable);
  EXPECT_EQ(info.DefaultValue, c.info.DefaultValue);
  EXPECT_EQ(info.GuidAsText, c.info.GuidAsText);
}

ado::Column named(ado::Column c, std::string name) {
  c.Name = std::move(name);
  return c;
}

INSTANTIATE_TEST_SUITE_P(Definitions, DefinitionCases,
                         testing::Values(DefinitionCase{"identity that is the primary key",
                                                        named(column(ado::adInteger, 4, ado::adColFixed), "id"),
                                                        {Identity::PrimaryKey, true},
                                                        std::nullopt,
                                                        "INT NOT NULL primary key auto_increment",
                                                        ColumnInfo{"before", false}},
                                         DefinitionCase{"identity beside the primary key",
                                                        named(column(ado::adInteger, 4, 0), "id"),
                                                        {Identity::OwnKey, false},
                                                        std::nullopt,
                                                        "INT NOT NULL auto_increment",
                                                        ColumnInfo{"before", false}},
                                         DefinitionCase{"no identity",
                                                        named(column(ado::adInteger, 4, 0), ""),
                                                        {},
                                                        std::nullopt,
                                                        "INT NOT NULL",
                                                        ColumnInfo{"before", false}},
                                         DefinitionCase{"quoted default",
                                                        column(ado::adVarChar, 40),
                                                        {},
                                                        StoredDefault{ado::adVarChar, "('abc')"},
                                                        "VARCHAR(40) NULL Default 'abc'",
                                                        ColumnInfo{"'abc'", true}},
                                         // MySQL 8 takes defaults of TEXT and BLOB columns only as expressions.
                                         DefinitionCase{"text default",
                                                        column(ado::adVarChar, 300),
                                                        {},
                                                        StoredDefault{ado::adVarChar, "('abc')"},
                                                        "Text NULL Default ('abc')",
                                                        ColumnInfo{"'abc'", true}},
                                         DefinitionCase{"blob default",
                                                        column(ado::adVarBinary, 50),
                                                        {},
                                                        StoredDefault{ado::adVarBinary, "(0x0102)"},
                                                        "BLOB NULL Default (0x0102)",
                                                        ColumnInfo{"0x0102", true}},
                                         DefinitionCase{"long text default",
                                                        column(ado::adLongVarWChar, 1073741823, 0),
                                                        {},
                                                        StoredDefault{ado::adLongVarWChar, "((12))"},
                                                        "LONGTEXT NOT NULL Default (12)",
                                                        ColumnInfo{"12", false}},
                                         DefinitionCase{"Str-form default",
                                                        column(ado::adDouble, 8, 0),
                                                        {},
                                                        StoredDefault{ado::adDouble, "((3))"},
                                                        "DOUBLE NOT NULL Default  3.0",
                                                        ColumnInfo{" 3.0", false}},
                                         // The current time is no value the row copy could write for a NULL.
                                         DefinitionCase{"current time",
                                                        column(ado::adDBTimeStamp),
                                                        {},
                                                        StoredDefault{ado::adDBTimeStamp, "(getdate())"},
                                                        "DATETIME(3) NULL Default CURRENT_TIMESTAMP(3)",
                                                        ColumnInfo{"before", true}},
                                         DefinitionCase{"left out",
                                                        column(ado::adVarWChar, 27),
                                                        {},
                                                        StoredDefault{ado::adVarWChar, "(sysdatetime())"},
                                                        "VARCHAR(27) NULL",
                                                        ColumnInfo{"before", true},
                                                        "(sysdatetime())"},
                                         DefinitionCase{
                                             "keyed GUID",
                                             column(ado::adGUID, 16, 0),
                                             {Identity::None, true},
                                             StoredDefault{ado::adGUID, "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}')"},
                                             "CHAR(38) NOT NULL Default '{6F9619FF-8B86-D011-B42D-00C04FC964FF}'",
                                             ColumnInfo{"'{6F9619FF-8B86-D011-B42D-00C04FC964FF}'", false, true}},
                                         DefinitionCase{"type without mapping",
                                                        column(ado::adDate, 0, 0),
                                                        {},
                                                        std::nullopt,
                                                        " NOT NULL",
                                                        ColumnInfo{"before", false}}));

}  // namespace
