#include <gtest/gtest.h>

#include "engine/MsSqlColumnType.h"
#include "platform/ado/Error.h"

namespace {

using engine::ColumnInfo;
using engine::mssql::StoredDefault;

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
};
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.col.Type << "/" << c.col.DefinedSize;
}

class TypeCases : public testing::TestWithParam<TypeCase> {};

TEST_P(TypeCases, MapsTheAdoType) {
  EXPECT_EQ(engine::mssql::typeText(GetParam().col), GetParam().expected);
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

struct DefaultCase {
  std::int32_t dataType;
  std::string stored;
  std::string expected;
};
void PrintTo(const DefaultCase& c, std::ostream* os) {
  *os << c.dataType << " " << c.stored;
}

class DefaultCases : public testing::TestWithParam<DefaultCase> {};

TEST_P(DefaultCases, GivesTheDefaultText) {
  EXPECT_EQ(engine::mssql::defaultText(GetParam().dataType, GetParam().stored), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, DefaultCases,
    testing::Values(
        // integers: unchanged once the server's parentheses are gone
        DefaultCase{ado::adInteger, "((0))", "0"}, DefaultCase{ado::adBigInt, "((-12))", "-12"},
        DefaultCase{ado::adUnsignedTinyInt, "((255))", "255"}, DefaultCase{ado::adSmallInt, "((1)+(2))", "(1)+(2)"},
        DefaultCase{ado::adInteger, "(NULL)", ""},
        // numbers in the Str form, always with a point
        DefaultCase{ado::adDouble, "((3))", " 3.0"}, DefaultCase{ado::adSingle, "((1.5))", " 1.5"},
        DefaultCase{ado::adDouble, "((-2.25))", "-2.25"}, DefaultCase{ado::adNumeric, "((12.50))", " 12.5"},
        DefaultCase{ado::adCurrency, "((1e3))", " 1000.0"},
        DefaultCase{ado::adNumeric, "((123456789012345678901234567.8901))", " 123456789012345678901234567.8901"},
        // truth values
        DefaultCase{ado::adBoolean, "((1))", "1"}, DefaultCase{ado::adBoolean, "((0))", "0"},
        DefaultCase{ado::adBoolean, "('true')", "1"},
        // date-times: getdate() is no default; a date reads as that date
        DefaultCase{ado::adDBTimeStamp, "(getdate())", ""}, DefaultCase{ado::adDBTimeStamp, "(GetDate())", ""},
        DefaultCase{ado::adDBTimeStamp, "('2001-02-03 04:05:06')", "20010203040506"},
        DefaultCase{ado::adDBTimeStamp, "('2001-02-03')", "20010203000000"},
        DefaultCase{ado::adDBTimeStamp, "('20010203')", "20010203000000"},
        DefaultCase{ado::adDBDate, "('2001-02-03 04:05:06')", "'2001-02-03 04:05:06'"},
        DefaultCase{ado::adDate, "(getdate())", ""},
        // characters: quoted and escaped; a number-looking text keeps its own form
        DefaultCase{ado::adVarChar, "('abc')", "'abc'"}, DefaultCase{ado::adVarWChar, "(N'it''s')", "'it''s'"},
        DefaultCase{ado::adChar, "('a\\\"b')", "'a\\\\\\\"b'"}, DefaultCase{ado::adVarChar, "((12))", "12"},
        DefaultCase{ado::adVarChar, "('12')", "'12'"}, DefaultCase{ado::adWChar, "('')", "''"},
        DefaultCase{ado::adVarChar, "(suser_sname())", "'suser_sname()'"},
        DefaultCase{ado::adLongVarWChar, "('(x)')", "'(x)'"},
        // GUIDs and binary
        DefaultCase{ado::adGUID, "('{6F9619FF-8B86-D011-B42D-00C04FC964FF}')", "0x6F9619FF8B86D011B42D00C04FC964FF"},
        DefaultCase{ado::adGUID, "(newid())", "0x00"}, DefaultCase{ado::adVarBinary, "(0x0aff)", "0x0AFF"},
        DefaultCase{ado::adLongVarBinary, "(0x)", "0x"},
        // a type without a group
        DefaultCase{ado::adBinary, "(0x01)", ""}, DefaultCase{ado::adVariant, "((1))", ""}));

TEST(DefaultText, FailsWhenTheDefaultCannotBeRead) {
  for (const auto& [type, stored] : {std::pair{ado::adDouble, "('abc')"},
                                     {ado::adDBTimeStamp, "('soon')"},
                                     {ado::adBoolean, "('maybe')"},
                                     {ado::adVarBinary, "((1))"}}) {
    try {
      engine::mssql::defaultText(type, stored);
      ADD_FAILURE() << stored << " was read";
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::TypeMismatch) << stored;
    }
  }
}

TEST(UnwrappedDefault, RemovesOnlyParenthesesAroundTheWhole) {
  using engine::mssql::unwrappedDefault;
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
  std::string identity;
  std::optional<StoredDefault> stored;
  std::string expected;
  ColumnInfo info;
};
void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.what;
}

class DefinitionCases : public testing::TestWithParam<DefinitionCase> {};

TEST_P(DefinitionCases, BuildsTheDefinitionAndRecordsTheColumn) {
  const DefinitionCase& c = GetParam();
  // A column without default leaves the entry's default as it was.
  ColumnInfo info{"before", !c.info.IsNullable};
  EXPECT_EQ(engine::mssql::columnDefinition(c.col, c.identity, c.stored, info), c.expected);
  EXPECT_EQ(info.IsNullable, c.info.IsNullable);
  EXPECT_EQ(info.DefaultValue, c.info.DefaultValue);
}

ado::Column named(ado::Column c, std::string name) {
  c.Name = std::move(name);
  return c;
}

INSTANTIATE_TEST_SUITE_P(
    Definitions, DefinitionCases,
    testing::Values(
        DefinitionCase{"identity", named(column(ado::adInteger, 4, ado::adColFixed), "id"), "id", std::nullopt,
                       "INT NOT NULL primary key auto_increment", ColumnInfo{"before", false}},
        DefinitionCase{"identity differs in case", named(column(ado::adInteger, 4, 0), "ID"), "id", std::nullopt,
                       "INT NOT NULL", ColumnInfo{"before", false}},
        DefinitionCase{"no identity never matches", named(column(ado::adInteger, 4, 0), ""), "", std::nullopt,
                       "INT NOT NULL", ColumnInfo{"before", false}},
        DefinitionCase{"quoted default", column(ado::adVarChar, 40), "", StoredDefault{ado::adVarChar, "('abc')"},
                       "VARCHAR(40) NULL Default 'abc'", ColumnInfo{"'abc'", true}},
        DefinitionCase{"Str-form default", column(ado::adDouble, 8, 0), "", StoredDefault{ado::adDouble, "((3))"},
                       "DOUBLE NOT NULL Default  3.0", ColumnInfo{" 3.0", false}},
        DefinitionCase{"getdate() is no default", column(ado::adDBTimeStamp), "",
                       StoredDefault{ado::adDBTimeStamp, "(getdate())"}, "DATETIME(3) NULL", ColumnInfo{"before", true}},
        DefinitionCase{"type without mapping", column(ado::adDate, 0, 0), "", std::nullopt, " NOT NULL",
                       ColumnInfo{"before", false}}));

}  // namespace
