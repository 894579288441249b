/*
 * Checks how a MySQL column is rewritten as a column definition for MS SQL Server. The default is
 * first told apart as literal or expression from what the server's catalogue says, the type text
 * is chosen from the driver's type together with the server's own type name, and GetColumnType
 * joins these with nullability, identity and uniqueness into one definition. That call also
 * reports through two reference arguments, a flag for identity and a ColumnInfo entry. Both keep
 * what they held when a column has nothing to add, so each test sets them up before the call. No
 * server is needed.
 */
#include <gtest/gtest.h>

#include "engine/mysql_to_mssql/ColumnType.h"
#include "platform/ado/Error.h"

namespace {

using engine::ColumnInfo;
using engine::mysql_to_mssql::ShowColumnsRow;

// Builds a column as the driver would describe it. Text and binary cases give a size, decimals a
// precision and scale, and times with fractions carry their number of fractional digits in the
// scale: datetime(6) arrives with precision 26 and scale 6.
ado::Column column(ado::DataTypeEnum type, std::int64_t size = 0, std::int32_t precision = 0, std::uint8_t scale = 0) {
  return ado::Column{"c", type, size, precision, scale, 0};
}

struct TypeCase {
  ado::Column col;
  // The driver's type alone is not enough. It reports adUnsignedInt both for int(10) unsigned,
  // which fits BigInt, and for bigint(20) unsigned, which needs numeric(20,0).
  std::string serverType;
  std::string expected;
  // Left out in the cases where the character set plays no part; the length is then taken over
  // unchanged.
  std::string collation = "";
};

// Shows a failing case as its MySQL type and the expected result. It must stay in the namespace of
// TypeCase for GoogleTest to find it.
void PrintTo(const TypeCase& c, std::ostream* os) {
  *os << c.serverType << " -> " << c.expected;
}

class TypeText : public testing::TestWithParam<TypeCase> {};

// Integers move to a type whose range covers the source. A signed tinyint runs from -128 to 127,
// but the tinyint of MS SQL Server holds 0 to 255, so it becomes smallint. An unsigned smallint
// reaches 65535, beyond the 32767 of smallint, and becomes int. An unsigned bigint reaches
// 18446744073709551615, which has twenty digits and is too large for BigInt, hence numeric(20,0).
TEST_P(TypeText, HoldsEveryValueOfTheMySqlType) {
  // Lengths turn on the limits of MS SQL Server: nvarchar(n) ends at 4000 and varbinary(n) at
  // 8000, and one more gives max. With a utf8mb4 collation the length is doubled before that test,
  // so char(2000) still fits as nvarchar(4000), while varchar(2001) would need 4002 and becomes
  // nvarchar(max). A GUID column has no counterpart here and gives empty text.
  EXPECT_EQ(engine::mysql_to_mssql::typeText(GetParam().col, GetParam().serverType, GetParam().collation),
            GetParam().expected);
}

// Every type the MySQL driver reports, with the server type it stands for.
INSTANTIATE_TEST_SUITE_P(
    MySqlTypes, TypeText,
    testing::Values(
        TypeCase{column(ado::adTinyInt), "tinyint(4)", "smallint"},
        TypeCase{column(ado::adUnsignedTinyInt), "tinyint(3) unsigned", "tinyint"},
        TypeCase{column(ado::adSmallInt), "smallint(6)", "int"}, TypeCase{column(ado::adSmallInt), "year(4)", "int"},
        TypeCase{column(ado::adUnsignedSmallInt), "smallint(5) unsigned", "int"},
        TypeCase{column(ado::adInteger), "int(11)", "BigInt"}, TypeCase{column(ado::adInteger), "bigint(20)", "BigInt"},
        TypeCase{column(ado::adUnsignedInt), "mediumint(8) unsigned", "BigInt"},
        TypeCase{column(ado::adUnsignedInt), "int(10) unsigned", "BigInt"},
        TypeCase{column(ado::adUnsignedInt), "bigint(20) unsigned", "numeric(20,0)"},
        TypeCase{column(ado::adBigInt), "bigint(20)", "BigInt"},
        TypeCase{column(ado::adUnsignedBigInt), "bigint(20) unsigned", "numeric(20,0)"},
        TypeCase{column(ado::adSingle), "float", "real"}, TypeCase{column(ado::adDouble), "double", "float"},
        TypeCase{column(ado::adNumeric, 0, 10, 2), "decimal(10,2)", "numeric(10,2)"},
        TypeCase{column(ado::adDBDate), "date", "datetime"}, TypeCase{column(ado::adDBTime), "time", "datetime"},
        TypeCase{column(ado::adDBTimeStamp), "timestamp", "datetime"},
        TypeCase{column(ado::adChar, 3), "char(3)", "nvarchar(3)"},
        TypeCase{column(ado::adChar, 1), "enum('x','y')", "nvarchar(1)"},
        TypeCase{column(ado::adVarChar, 4000), "varchar(4000)", "nvarchar(4000)"},
        TypeCase{column(ado::adVarChar, 4001), "varchar(4001)", "nvarchar(max)"},
        TypeCase{column(ado::adLongVarChar, 65535), "text", "ntext"},
        TypeCase{column(ado::adBinary, 16), "binary(16)", "binary(16)"},
        TypeCase{column(ado::adBinary, 1), "bit(8)", "binary(1)"}, TypeCase{column(ado::adBoolean), "bit(1)", "bit"},
        TypeCase{column(ado::adVarBinary, 8000), "varbinary(8000)", "varbinary(8000)"},
        TypeCase{column(ado::adVarBinary, 8001), "varbinary(8001)", "varbinary(max)"},
        TypeCase{column(ado::adLongVarBinary, 65535), "blob", "image"}, TypeCase{column(ado::adGUID), "uuid", ""},
        // Characters beyond the Basic Multilingual Plane take two UTF-16 units each.
        TypeCase{column(ado::adVarChar, 10), "varchar(10)", "nvarchar(20)", "utf8mb4_unicode_ci"},
        TypeCase{column(ado::adChar, 2000), "char(2000)", "nvarchar(4000)", "utf8mb4_bin"},
        TypeCase{column(ado::adVarChar, 2001), "varchar(2001)", "nvarchar(max)", "utf8mb4_general_ci"},
        TypeCase{column(ado::adVarChar, 10), "varchar(10)", "nvarchar(10)", "latin1_swedish_ci"},
        TypeCase{column(ado::adVarChar, 10), "varchar(10)", "nvarchar(10)", "utf8mb3_general_ci"},
        // Length 0 holds the empty value only; MS SQL Server has no such length.
        TypeCase{column(ado::adChar, 0), "char(0)", "nvarchar(1)"},
        TypeCase{column(ado::adBinary, 0), "binary(0)", "varbinary(1)"},
        TypeCase{column(ado::adVarBinary, 0), "varbinary(0)", "varbinary(1)"},
        // Fractions of seconds are kept.
        TypeCase{column(ado::adDBTimeStamp, 0, 26, 6), "datetime(6)", "datetime2(6)"},
        TypeCase{column(ado::adDBTimeStamp, 0, 23, 3), "timestamp(3)", "datetime2(3)"},
        TypeCase{column(ado::adDBTime, 0, 11, 2), "time(2)", "time(2)"}));

// One column as the driver and SHOW COLUMNS describe it, with the definition it should give and
// the two results that come back through reference arguments.
struct DefinitionCase {
  // Becomes part of the GoogleTest name, so it must be unique and may hold only letters, digits
  // and underscores.
  std::string name;
  ado::Column col;
  ShowColumnsRow row;
  std::string expected;
  ColumnInfo info;  // what the entry holds afterwards
  // Expected state of the flag after a call that starts with false. An auto_increment column of
  // type double leaves it false, because MS SQL Server allows no identity on a float.
  bool identity = false;
};

void PrintTo(const DefinitionCase& c, std::ostream* os) {
  *os << c.name;
}

class GetColumnType : public testing::TestWithParam<DefinitionCase> {};

// The parts of a definition come in a fixed order: type, COLLATE, NULL or NOT NULL, Identity,
// Unique, Default. A collation ending in _bin gives Latin1_General_BIN2 and one ending in _cs
// gives Latin1_General_CS_AS, while one ending in _ci adds nothing. A primary key adds nothing
// either. An identity column is declared NOT NULL even when MySQL reports it as nullable.
TEST_P(GetColumnType, WritesTheDefinitionAndRecordsTheColumn) {
  const DefinitionCase& c = GetParam();
  bool identity = false;
  // Starts blank, so a default found in it afterwards was put there by the call.
  ColumnInfo info;
  // This has to come before the other expectations, since the call inside it fills the flag and
  // the entry that they read.
  EXPECT_EQ(engine::mysql_to_mssql::GetColumnType(c.col, c.row, identity, info), c.expected);
  // The entry records the default as it is written in the definition, quotes and leading blank
  // included, and not as MySQL spelled it: 0.00 is held as " 0.0".
  EXPECT_EQ(info.DefaultValue, c.info.DefaultValue);
  EXPECT_EQ(info.IsNullable, c.info.IsNullable);
  EXPECT_EQ(identity, c.identity);
}

// Puts the two arguments that every case gives first and lets the rest fall back to blank. For the
// default, std::nullopt means there is none, while an empty string is a default of empty text;
// neither adds a Default clause to an nvarchar column. The last argument marks the default as an
// expression.
ShowColumnsRow row(std::string null, std::optional<std::string> defaultValue, std::string key = "",
                   std::string extra = "", std::string type = "", std::string collation = "", bool expression = false) {
  // The members are filled by position, so this order must follow ShowColumnsRow and not the
  // parameter list above.
  return ShowColumnsRow{"c",
                        std::move(type),
                        std::move(null),
                        std::move(key),
                        std::move(defaultValue),
                        std::move(extra),
                        std::move(collation),
                        expression};
}

// Defaults are rewritten for the target type. Text becomes an N'...' literal even if it looks like
// a number, so 007 keeps its zeros. Decimals lose trailing zeros but keep one digit after the
// point. Bits and bytes turn into hexadecimal padded to the length of a binary column: b'101' in
// binary(2) is 0x0005. Dates that datetime cannot hold, zero dates among them, become 1753-01-01,
// the earliest it accepts, and a time alone is placed on 1899-12-30. Expressions without a
// counterpart, such as uuid(), are left out.
INSTANTIATE_TEST_SUITE_P(
    Definitions, GetColumnType,
    testing::Values(
        DefinitionCase{"identity",
                       column(ado::adInteger),
                       row("NO", std::nullopt, "PRI", "auto_increment"),
                       "BigInt NOT NULL Identity",
                       {"", false},
                       true},
        DefinitionCase{"nullableIdentityIsDeclaredNotNull",
                       column(ado::adInteger),
                       row("YES", std::nullopt, "UNI", "auto_increment"),
                       "BigInt NOT NULL Identity Unique",
                       {"", false},
                       true},
        DefinitionCase{"floatNumberedByMySqlKeepsItsValuesWithoutIdentity",
                       column(ado::adDouble),
                       row("NO", std::nullopt, "PRI", "auto_increment"),
                       "float NOT NULL",
                       {"", false}},
        DefinitionCase{"binaryComparison",
                       column(ado::adVarChar, 10),
                       row("NO", std::nullopt, "PRI", "", "varchar(10)", "utf8mb4_bin"),
                       "nvarchar(20) COLLATE Latin1_General_BIN2 NOT NULL",
                       {"", false}},
        DefinitionCase{"caseSensitiveComparison",
                       column(ado::adChar, 3),
                       row("YES", std::nullopt, "", "", "char(3)", "latin1_general_cs"),
                       "nvarchar(3) COLLATE Latin1_General_CS_AS NULL",
                       {"", true}},
        DefinitionCase{"caseSensitiveComparisonOfMySql8",
                       column(ado::adLongVarChar, 65535),
                       row("YES", std::nullopt, "", "", "text", "utf8mb4_0900_as_cs"),
                       "ntext COLLATE Latin1_General_CS_AS NULL",
                       {"", true}},
        DefinitionCase{"caseInsensitiveComparison",
                       column(ado::adVarChar, 5),
                       row("YES", std::nullopt, "", "", "varchar(5)", "latin1_swedish_ci"),
                       "nvarchar(5) NULL",
                       {"", true}},
        DefinitionCase{"currentTimestampExpression",
                       column(ado::adDBTimeStamp, 0, 26, 6),
                       row("YES", "current_timestamp(6)", "", "", "datetime(6)", "", true),
                       "datetime2(6) NULL Default getdate()",
                       {"getdate()", true}},
        DefinitionCase{"currentDateExpression",
                       column(ado::adDBDate),
                       row("NO", "curdate()", "", "", "date", "", true),
                       "datetime NOT NULL Default CONVERT(date, getdate())",
                       {"CONVERT(date, getdate())", false}},
        DefinitionCase{"expressionWithoutEqualIsLeftOut",
                       column(ado::adVarChar, 36),
                       row("YES", "uuid()", "", "", "varchar(36)", "", true),
                       "nvarchar(36) NULL",
                       {"", true}},
        DefinitionCase{"arithmeticIsLeftOut",
                       column(ado::adInteger),
                       row("YES", "(1 + 2)", "", "", "int(11)", "", true),
                       "BigInt NULL",
                       {"", true}},
        DefinitionCase{"backslashBeforeALineBreak",
                       column(ado::adVarChar, 5),
                       row("YES", "a\\\nb"),
                       "nvarchar(5) NULL Default (N'a\\' + N'\nb')",
                       {"(N'a\\' + N'\nb')", true}},
        DefinitionCase{"textDefaultWithApostrophe",
                       column(ado::adVarChar, 50),
                       row("YES", "it's"),
                       "nvarchar(50) NULL Default N'it''s'",
                       {"N'it''s'", true}},
        DefinitionCase{"textDefaultThatReadsAsNumberStaysText",
                       column(ado::adVarChar, 10),
                       row("YES", "007"),
                       "nvarchar(10) NULL Default N'007'",
                       {"N'007'", true}},
        DefinitionCase{"textOutsideLatin1",
                       column(ado::adChar, 4),
                       row("NO", "日本"),
                       "nvarchar(4) NOT NULL Default N'日本'",
                       {"N'日本'", false}},
        DefinitionCase{"longTextDefault",
                       column(ado::adLongVarChar, 65535),
                       row("YES", "it's \\ x"),
                       "ntext NULL Default N'it''s \\ x'",
                       {"N'it''s \\ x'", true}},
        DefinitionCase{"decimalDefault",
                       column(ado::adNumeric, 0, 10, 2),
                       row("YES", "0.00"),
                       "numeric(10,2) NULL Default  0.0",
                       {" 0.0", true}},
        DefinitionCase{
            "negativeDouble", column(ado::adDouble), row("YES", "-3"), "float NULL Default -3.0", {"-3.0", true}},
        DefinitionCase{"hugeFloatDefault",
                       column(ado::adDouble),
                       row("YES", "1e300"),
                       "float NULL Default  1e+300",
                       {" 1e+300", true}},
        DefinitionCase{"longDecimalKeepsEveryDigit",
                       column(ado::adNumeric, 0, 38, 20),
                       row("NO", "123456789012345678.12345678901234567890"),
                       "numeric(38,20) NOT NULL Default  123456789012345678.1234567890123456789",
                       {" 123456789012345678.1234567890123456789", false}},
        DefinitionCase{
            "integerDefault", column(ado::adInteger), row("YES", "42"), "BigInt NULL Default 42", {"42", true}},
        DefinitionCase{"integerDefaultThatIsNoNumber",
                       column(ado::adInteger),
                       row("YES", "abc"),
                       "BigInt NULL Default 'abc'",
                       {"'abc'", true}},
        DefinitionCase{
            "signedTinyint", column(ado::adTinyInt), row("YES", "-5"), "smallint NULL Default -5", {"-5", true}},
        DefinitionCase{"unsignedBigint",
                       column(ado::adUnsignedInt),
                       row("NO", "18446744073709551615", "", "", "bigint(20) unsigned"),
                       "numeric(20,0) NOT NULL Default 18446744073709551615",
                       {"18446744073709551615", false}},
        DefinitionCase{"zeroDateTime",
                       column(ado::adDBTimeStamp),
                       row("YES", "0000-00-00 00:00:00"),
                       "datetime NULL Default '1753-01-01T00:00:00'",
                       {"'1753-01-01T00:00:00'", true}},
        DefinitionCase{"zeroDate",
                       column(ado::adDBDate),
                       row("YES", "0000-00-00"),
                       "datetime NULL Default '1753-01-01T00:00:00'",
                       {"'1753-01-01T00:00:00'", true}},
        DefinitionCase{"dateBefore1753",
                       column(ado::adDBTimeStamp),
                       row("YES", "1700-05-05 10:00:00"),
                       "datetime NULL Default '1753-01-01T00:00:00'",
                       {"'1753-01-01T00:00:00'", true}},
        DefinitionCase{"date",
                       column(ado::adDBTimeStamp),
                       row("YES", "2005-03-04 13:05:09"),
                       "datetime NULL Default '2005-03-04T13:05:09'",
                       {"'2005-03-04T13:05:09'", true}},
        DefinitionCase{"timeAlone",
                       column(ado::adDBTime),
                       row("YES", "13:05:09"),
                       "datetime NULL Default '1899-12-30T13:05:09'",
                       {"'1899-12-30T13:05:09'", true}},
        DefinitionCase{"currentTimestamp",
                       column(ado::adDBTimeStamp),
                       row("NO", "current_timestamp()", "", "on update current_timestamp()"),
                       "datetime NOT NULL Default getdate()",
                       {"getdate()", false}},
        DefinitionCase{"currentTimestampWithPrecision",
                       column(ado::adDBTimeStamp),
                       row("YES", "current_timestamp(3)"),
                       "datetime NULL Default getdate()",
                       {"getdate()", true}},
        DefinitionCase{"currentTimestampOfMySql",
                       column(ado::adDBTimeStamp),
                       row("YES", "CURRENT_TIMESTAMP"),
                       "datetime NULL Default getdate()",
                       {"getdate()", true}},
        DefinitionCase{"now",
                       column(ado::adDBTimeStamp),
                       row("YES", "NOW()"),
                       "datetime NULL Default getdate()",
                       {"getdate()", true}},
        DefinitionCase{"bitDefault", column(ado::adBoolean), row("YES", "b'1'"), "bit NULL Default 1", {"1", true}},
        DefinitionCase{"bitDefaultOff", column(ado::adBoolean), row("YES", "b'0'"), "bit NULL Default 0", {"0", true}},
        DefinitionCase{"bitFieldDefault",
                       column(ado::adBinary, 2),
                       row("YES", "b'101'"),
                       "binary(2) NULL Default 0x0005",
                       {"0x0005", true}},
        DefinitionCase{"binaryDefault",
                       column(ado::adVarBinary, 10),
                       row("YES", "ab"),
                       "varbinary(10) NULL Default 0x6162",
                       {"0x6162", true}},
        DefinitionCase{"blobDefault",
                       column(ado::adLongVarBinary, 65535),
                       row("YES", "ab"),
                       "image NULL Default 0x6162",
                       {"0x6162", true}},
        DefinitionCase{"uniqueNotNull",
                       column(ado::adVarChar, 5),
                       row("NO", "x", "UNI"),
                       "nvarchar(5) NOT NULL Unique Default N'x'",
                       {"N'x'", false}},
        // The filtered index of its key makes it unique; a UNIQUE constraint would refuse a second NULL.
        DefinitionCase{"uniqueNullable",
                       column(ado::adVarChar, 5),
                       row("YES", std::nullopt, "UNI"),
                       "nvarchar(5) NULL",
                       {"", true}},
        DefinitionCase{
            "noDefault", column(ado::adVarChar, 5), row("YES", std::nullopt), "nvarchar(5) NULL", {"", true}},
        DefinitionCase{"emptyDefault", column(ado::adVarChar, 5), row("NO", ""), "nvarchar(5) NOT NULL", {"", false}},
        DefinitionCase{
            "nullOnlyForUpperCaseY", column(ado::adInteger), row("yes", std::nullopt), "BigInt NOT NULL", {"", false}}),
    [](const auto& test) { return test.param.name; });

// The same characters can be a text or a call: uuid() may be the six-character default of a column
// or a function to run. The cases fix which sign decides this for each kind of server.
TEST(ColumnDefault, TellsLiteralsFromExpressions) {
  struct Case {
    // Selects the rule. MariaDB from 10.2.7 on marks literal text by quoting it, older MariaDB has
    // literals only, and MySQL 8 marks expressions in the extra column.
    const char* version;
    // The default as the catalogue writes it. std::nullopt stands for a database NULL; MariaDB may
    // also write the word NULL without quotes, and both mean that the column has no default.
    std::optional<std::string> catalogue;
    // The same default as SHOW COLUMNS gives it, where MariaDB has already removed the quotes that
    // tell a text from an expression.
    std::optional<std::string> shown;
    // On MySQL 8 the word DEFAULT_GENERATED in here makes the default an expression, also when
    // more text follows it.
    std::string extra;
    // Holds the text with its quoting undone and, as second member, whether it is an expression. A
    // blank ColumnDefault means no default, which differs from one holding empty text.
    engine::mysql_to_mssql::ColumnDefault expected;
  };
  using engine::mysql_to_mssql::ColumnDefault;
  // Being unquoted does not make a MariaDB default an expression by itself: numbers such as 1.50
  // and bit literals such as b'10' remain literals. On MySQL 8 a quoted text with a character set
  // prefix is the reverse case: _utf8mb4'hi' is marked as generated, yet it comes out as the
  // literal hi.
  const std::vector<Case> cases = {
      // MariaDB quotes a literal text in the catalogue and writes an expression as it stands.
      {"10.11.6-MariaDB-0+deb12u1", "'uuid()'", "uuid()", "", ColumnDefault{"uuid()"}},
      {"10.11.6-MariaDB-0+deb12u1", "uuid()", "uuid()", "", ColumnDefault{"uuid()", true}},
      {"10.11.6-MariaDB-0+deb12u1", "concat('a','b')", "concat('a','b')", "", ColumnDefault{"concat('a','b')", true}},
      {"10.11.6-MariaDB-0+deb12u1", "(1 + 2)", "(1 + 2)", "", ColumnDefault{"(1 + 2)", true}},
      {"10.11.6-MariaDB-0+deb12u1", "'it''s \\\\ x'", "it's \\ x", "", ColumnDefault{"it's \\ x"}},
      {"10.11.6-MariaDB-0+deb12u1", "''", "''", "", ColumnDefault{""}},
      {"10.11.6-MariaDB-0+deb12u1", "1.50", "1.50", "", ColumnDefault{"1.50"}},
      {"10.11.6-MariaDB-0+deb12u1", "-3", "-3", "", ColumnDefault{"-3"}},
      {"10.11.6-MariaDB-0+deb12u1", "b'10'", "b'10'", "", ColumnDefault{"b'10'"}},
      {"10.11.6-MariaDB-0+deb12u1", "current_timestamp()", "current_timestamp()", "",
       ColumnDefault{"current_timestamp()", true}},
      {"10.11.6-MariaDB-0+deb12u1", "NULL", "NULL", "", ColumnDefault{}},
      {"10.11.6-MariaDB-0+deb12u1", std::nullopt, std::nullopt, "", ColumnDefault{}},
      // MySQL 8 writes literals as they are and marks expressions.
      {"8.0.36", "uuid()", "uuid()", "", ColumnDefault{"uuid()"}},
      {"8.0.36", "uuid()", "uuid()", "DEFAULT_GENERATED", ColumnDefault{"uuid()", true}},
      {"8.0.36", "_utf8mb4\'hi\'", "_utf8mb4\'hi\'", "DEFAULT_GENERATED", ColumnDefault{"hi"}},
      {"8.0.36", "CURRENT_TIMESTAMP", "CURRENT_TIMESTAMP", "DEFAULT_GENERATED on update CURRENT_TIMESTAMP",
       ColumnDefault{"CURRENT_TIMESTAMP", true}},
      {"8.0.36", std::nullopt, std::nullopt, "", ColumnDefault{}},
      // MariaDB before 10.2.7 writes a literal as it stands, and has no expression defaults.
      {"10.1.48-MariaDB", "uuid()", "uuid()", "", ColumnDefault{"uuid()"}},
      {"10.2.7-MariaDB", "'x'", "x", "", ColumnDefault{"x"}},
  };
  // EXPECT_EQ does not stop the loop, so one run reports each failing row, with its catalogue text
  // and extra to tell the rows apart.
  for (const Case& c : cases)
    EXPECT_EQ(engine::mysql_to_mssql::columnDefault(c.version, c.catalogue, c.shown, c.extra), c.expected)
        << c.catalogue.value_or("NULL") << " " << c.extra;
}

// In Transact-SQL a backslash directly before a line break continues the literal on the next line,
// and both characters vanish from the value. The text is therefore cut between the two and joined
// again with a plus sign.
TEST(UnicodeLiteral, KeepsABackslashBeforeALineBreak) {
  // Elsewhere a backslash is an ordinary character in Transact-SQL, even right before the closing
  // apostrophe, so nothing is cut or doubled here.
  EXPECT_EQ(engine::mysql_to_mssql::unicodeLiteral("a\\b\\"), "N'a\\b\\'") << "no line break: one literal";
  // Two cuts give three pieces. The first ends after the backslash that follows it's, the second
  // runs from the carriage return to the next backslash, and the third is the last line feed. The
  // parentheses keep the join together as one expression.
  EXPECT_EQ(engine::mysql_to_mssql::unicodeLiteral("it's\\\r\n\\\n"), "(N'it''s\\' + N'\r\n\\' + N'\n')");
  // A join of texts shorter than 4,000 characters is cut to 4,000; one of nvarchar(max) is not.
  const std::string half(3000, 'x');
  // Each half is 3001 characters long, 6002 together. Casting the first piece to nvarchar(max) is
  // enough, because the whole join then takes that type.
  EXPECT_EQ(engine::mysql_to_mssql::unicodeLiteral(half + "\\\n" + half),
            "(CAST(N'" + half + "\\' AS nvarchar(max)) + N'\n" + half + "')");
}

// The flag is only ever raised. A caller can pass the same one for column after column, and a
// later column without auto_increment does not hide the identity found before it.
TEST(GetColumnType, LeavesAnIdentityFoundEarlierAlone) {
  bool identity = true;
  ColumnInfo info;
  engine::mysql_to_mssql::GetColumnType(column(ado::adInteger), row("NO", std::nullopt), identity, info);
  EXPECT_TRUE(identity);
}

TEST(GetColumnType, LeavesTheDefaultOfTheEntryAloneWithoutDefault) {
  bool identity = false;
  // Without a default the call does not clear this member, so an entry that is used again keeps
  // its earlier text. A caller that wants none has to pass a fresh entry.
  ColumnInfo info{"kept", false};
  engine::mysql_to_mssql::GetColumnType(column(ado::adInteger), row("YES", std::nullopt), identity, info);
  EXPECT_EQ(info.DefaultValue, "kept");
}

// A literal that the target type cannot express raises an error, so no definition with a wrong
// default is returned. Integer columns are more lenient: there abc is passed on as the quoted text
// 'abc'.
TEST(GetColumnType, RefusesDefaultsItsTypeCannotRead) {
  // The rows are built without the expression mark, so curdate() counts as a literal here and is
  // not a date. The GUID column has no target type, and its default is refused as well.
  const std::vector<std::pair<ado::Column, std::string>> cases = {
      {column(ado::adDBTimeStamp), "curdate()"},
      {column(ado::adDBDate), "yesterday"},
      {column(ado::adNumeric, 0, 10, 2), "abc"},
      {column(ado::adBoolean), "maybe"},
      {column(ado::adGUID), "x"},
  };
  for (const auto& [col, D] : cases) {
    // Both are made anew for each pair, so nothing carries over from the case before.
    bool identity = false;
    ColumnInfo info;
    try {
      engine::mysql_to_mssql::GetColumnType(col, row("YES", D), identity, info);
      // ADD_FAILURE records the failure and lets the loop go on to the remaining pairs, where FAIL
      // would leave the test.
      ADD_FAILURE() << D << " was taken";
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::TypeMismatch) << D;
    }
  }
}

}  // namespace
