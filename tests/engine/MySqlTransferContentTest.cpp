// What the destination receives for every MySQL type: the column definitions, and rows whose
// literals give back the source values.
#include <gmock/gmock.h>

#include "tests/engine/MySqlTransferFixture.h"

namespace testsupport {
namespace {

using ado::Variant;
using Strings = std::vector<std::string>;

// One column of every kind the driver reports, each with a default of its group.
const char* allTypes =
    "CREATE TABLE `all types` ("
    "  `id` int unsigned NOT NULL AUTO_INCREMENT,"
    "  `ti` tinyint DEFAULT -5, `uti` tinyint unsigned DEFAULT 200,"
    "  `si` smallint DEFAULT -300, `usi` smallint unsigned DEFAULT 65535,"
    "  `mi` mediumint DEFAULT 7, `umi` mediumint unsigned,"
    "  `i` int DEFAULT 42, `ui` int unsigned DEFAULT 4294967295,"
    "  `bi` bigint, `ubi` bigint unsigned DEFAULT 18446744073709551615,"
    "  `yr` year DEFAULT 2005,"
    "  `f` float DEFAULT 1.5, `d` double DEFAULT -3, `dc` decimal(38,20) DEFAULT 0.00,"
    "  `dt` date DEFAULT '0000-00-00', `tm` time DEFAULT '13:05:09',"
    "  `dtm` datetime DEFAULT '1700-05-05 10:00:00', `ts` timestamp NOT NULL DEFAULT current_timestamp(),"
    "  `ch` char(3) DEFAULT 'ab', `en` enum('x','y') NOT NULL DEFAULT 'y', `st` set('a','b') DEFAULT 'a,b',"
    "  `vc` varchar(20) DEFAULT 'it''s', `tx` text DEFAULT 'hello',"
    "  `bn` binary(3), `vb` varbinary(10) DEFAULT 'ab', `bl` blob,"
    "  `b1` bit(1) DEFAULT b'1', `b9` bit(9) DEFAULT b'101',"
    "  PRIMARY KEY (`id`));"
    "INSERT INTO `all types` VALUES (1, -128, 255, -32768, 65535, -8388608, 16777215, -2147483648, 4294967295,"
    "  -9223372036854775808, 18446744073709551615, 1901, 0.25, 1e300, -123456789012345678.12345678901234567890,"
    "  '2020-02-29', '23:59:59', '2005-03-04 13:05:09', '2038-01-19 03:14:07',"
    "  'x]y', 'x', 'a,b', 'O''Brien \\\\ 日本', 'Ωμέγα 😀 œ€',"
    "  x'00FF00', x'0001', x'DEADBEEF00', b'1', b'100000001');"
    "INSERT INTO `all types` VALUES (2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2155, -1.5, 1e-50, 0.5,"
    "  '0000-00-00', '00:00:00', '1700-01-01 00:00:00', '1980-01-01 00:00:00',"
    "  '', 'y', '', '', '', x'000000', x'', x'', b'0', b'0');"
    "INSERT INTO `all types` (`id`, `en`, `ts`) VALUES (3, 'x', '2000-01-01 00:00:00');"
    "UPDATE `all types` SET `ti` = NULL, `uti` = NULL, `si` = NULL, `usi` = NULL, `mi` = NULL, `i` = NULL,"
    "  `ui` = NULL, `ubi` = NULL, `yr` = NULL, `f` = NULL, `d` = NULL, `dc` = NULL, `dt` = NULL, `tm` = NULL,"
    "  `dtm` = NULL, `ch` = NULL, `st` = NULL, `vc` = NULL, `tx` = NULL, `vb` = NULL, `b1` = NULL, `b9` = NULL"
    "  WHERE `id` = 3;";

// Compared as exact text, so the double blank before 1.5 counts. Integers get a type that holds
// their whole range: unsigned tinyint fits tinyint, signed needs smallint, and the largest
// unsigned bigint has 20 digits, hence numeric(20,0). Text lengths double, char(3) to nvarchar(6),
// as a character may take two UTF-16 units. A set is as long as all its members joined: a,b is 3,
// so 6. Nine bits need two bytes, and the default b'101' is 5, written 0x0005.
const std::string allTypesDefinition =
    "Create Table [all types]([id] BigInt NOT NULL Identity, [ti] smallint NULL Default -5, [uti] tinyint NULL "
    "Default 200, [si] int NULL Default -300, [usi] int NULL Default 65535, [mi] BigInt NULL Default 7, [umi] BigInt "
    "NULL, [i] BigInt NULL Default 42, [ui] BigInt NULL Default 4294967295, [bi] BigInt NULL, [ubi] numeric(20,0) "
    "NULL Default 18446744073709551615, [yr] int NULL Default 2005, [f] real NULL Default  1.5, [d] float NULL "
    "Default -3.0, [dc] numeric(38,20) NULL Default  0.0, [dt] datetime NULL Default '1753-01-01T00:00:00', [tm] "
    "datetime NULL Default '1899-12-30T13:05:09', [dtm] datetime NULL Default '1753-01-01T00:00:00', [ts] datetime "
    "NOT NULL Default getdate(), [ch] nvarchar(6) NULL Default N'ab', [en] nvarchar(2) NOT NULL Default N'y', [st] "
    "nvarchar(6) NULL Default N'a,b', [vc] nvarchar(40) NULL Default N'it''s', [tx] ntext NULL Default N'hello', "
    "[bn] binary(3) NULL, [vb] varbinary(10) NULL Default 0x6162, [bl] image NULL, [b1] bit NULL Default 1, [b9] "
    "binary(2) NULL Default 0x0005)";

// The time parts default to zero, so at(1899, 12, 30) is midnight as a time column holds it. The
// value is marked as date and time even for a plain date, because the destination column is a
// datetime.
Variant at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return Variant::fromDateTime(ado::DateTime{y, mo, d, h, mi, s, 0, ado::DateTime::Part::DateAndTime});
}
Variant integer(std::int64_t v) {
  return Variant::fromInt(v);
}
Variant text(const char* v) {
  return Variant::fromText(v);
}
Variant bytes(ado::Bytes v) {
  return Variant::fromBytes(std::move(v));
}
// Row 2 holds empty texts and bytes where row 3 holds this, so the comparison notices if the
// transfer mixes up empty and NULL.
const Variant null = Variant::null();

// The rows as MS SQL Server holds them once the inserts ran: every source value, dates before
// 1753 (and zero dates) at 1753-01-01, times on 1899-12-30.
std::vector<std::vector<Variant>> allTypesReceived() {
  // Built inside a function that the test calls, so the constant null above is initialised by
  // then. Values stand in column order. The decimals carry all 20 places of numeric(38,20),
  // although the insert drops trailing zeros: 0.5 is held as 0.50000000000000000000. The bit(9)
  // value b'100000001' is 257, the bytes 1 and 1. In row 3 only id, ts and en are filled.
  return {
      {integer(1),
       integer(-128),
       integer(255),
       integer(-32768),
       integer(65535),
       integer(-8388608),
       integer(16777215),
       integer(-2147483648),
       integer(4294967295),
       integer(std::numeric_limits<std::int64_t>::min()),
       Variant::fromDecimal("18446744073709551615"),
       integer(1901),
       Variant::fromSingle(0.25f),
       Variant::fromDouble(1e300),
       Variant::fromDecimal("-123456789012345678.12345678901234567890"),
       at(2020, 2, 29),
       at(1899, 12, 30, 23, 59, 59),
       at(2005, 3, 4, 13, 5, 9),
       at(2038, 1, 19, 3, 14, 7),
       text("x]y"),
       text("x"),
       text("a,b"),
       text("O'Brien \\ 日本"),
       text("Ωμέγα 😀 œ€"),
       bytes({0, 255, 0}),
       bytes({0, 1}),
       bytes({0xDE, 0xAD, 0xBE, 0xEF, 0}),
       Variant::fromBool(true),
       bytes({1, 1})},
      {integer(2),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       integer(0),
       Variant::fromDecimal("0"),
       integer(2155),
       Variant::fromSingle(-1.5f),
       Variant::fromDouble(1e-50),
       Variant::fromDecimal("0.50000000000000000000"),
       at(1753, 1, 1),
       at(1899, 12, 30),
       at(1753, 1, 1),
       at(1980, 1, 1),
       text(""),
       text("y"),
       text(""),
       text(""),
       text(""),
       bytes({0, 0, 0}),
       bytes({}),
       bytes({}),
       Variant::fromBool(false),
       bytes({0, 0})},
      {integer(3), null, null, null,           null, null,      null, null, null, null, null, null, null, null, null,
       null,       null, null, at(2000, 1, 1), null, text("x"), null, null, null, null, null, null, null, null},
  };
}

// MySqlTransfer is already a testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base. The parameter is the convert mode.
class EveryType : public MySqlTransfer, public testing::WithParamInterface<std::int16_t> {};

TEST_P(EveryType, GetsAColumnThatHoldsItsValues) {
  const ScratchDatabase db("types", allTypes);
  source.setConvertMode(GetParam());
  source.setCopyTableContent(true);
  transfer(db, {"all types"});
  // A copy of its own, because overwrite mode removes the leading drop below so that both modes
  // are held to the same list.
  Strings statements = server.statements();
  // Overwriting drops the table first; it is not there, which passes silently.
  if (GetParam() == engine::ConvertModeOverwrite) {
    ASSERT_FALSE(statements.empty());
    EXPECT_EQ(statements.front(), "drop table  [all types]");
    statements.erase(statements.begin());
  }
  ASSERT_FALSE(statements.empty());
  EXPECT_EQ(statements[0], allTypesDefinition);
  // The key is added before any row is sent, so the inserts already run against it.
  EXPECT_EQ(statements[1], "alter table [all types] add primary key ([id])");
  // The id column is an identity, which takes explicit values only while identity_insert is on;
  // the switch travels in the same statement as the insert. The backslash is single here because
  // MS SQL Server does not treat it as an escape, whereas the quote in O'Brien is doubled.
  EXPECT_EQ(
      statements[2],
      "set identity_insert [all types] On;INSERT INTO [all types] ([id], [ti], [uti], [si], [usi], [mi], [umi], "
      "[i], [ui], [bi], [ubi], [yr], [f], [d], [dc], [dt], [tm], [dtm], [ts], [ch], [en], [st], [vc], [tx], [bn], "
      "[vb], [bl], [b1], [b9])  VALUES(1, -128, 255, -32768, 65535, -8388608, 16777215, -2147483648, 4294967295, "
      "-9223372036854775808, 18446744073709551615, 1901,  0.25,  1e+300, "
      "-123456789012345678.1234567890123456789, '2020-02-29T00:00:00', '1899-12-30T23:59:59', '2005-03-04T"
      "13:05:09', '2038-01-19T03:14:07', N'x]y', N'x', N'a,b', N'O''Brien \\ 日本', N'Ωμέγα 😀 œ€', 0x00FF00, "
      "0x0001, 0xDEADBEEF00, 1, 0x0101)");
  EXPECT_EQ(statements[3], "set identity_insert [all types] Off;");
  // Two statements make the table and its key, and three rows with an insert and a switch back
  // each make six more.
  EXPECT_EQ(statements.size(), 8u);
  // Checks what the server holds after running the inserts, so a literal that looks right but is
  // read as another value fails here.
  EXPECT_EQ(received("all types").rows, allTypesReceived());
  EXPECT_THAT(events.events, testing::Not(testing::Contains(testing::StartsWith("ErrorOccured"))));
}

INSTANTIATE_TEST_SUITE_P(Modes, EveryType, testing::Values(engine::ConvertModeMerge, engine::ConvertModeOverwrite),
                         [](const auto& test) {
                           // A mode other than merge is named overwrite, so a third mode needs a
                           // name of its own: GoogleTest does not accept duplicate names.
                           return test.param == engine::ConvertModeMerge ? "merge" : "overwrite";
                         });

// A NULL of a column that does not allow one takes the column's default.
TEST_F(MySqlTransfer, ANullWhereTheDestinationAllowsNoneTakesTheDefault) {
  const ScratchDatabase db("nulls",
                           "CREATE TABLE `n` (`id` int NOT NULL, `ts` timestamp NOT NULL DEFAULT current_timestamp());"
                           "INSERT INTO `n` VALUES (1, '2001-02-03 04:05:06');");
  source.setCopyTableContent(true);
  transfer(db, {"n"});
  // The whole list is compared, so it also shows that a table without a key or identity gets no
  // further statement. The parentheses around Strings keep the macro from splitting its arguments
  // at the commas in the braces.
  EXPECT_EQ(server.statements(),
            (Strings{"Create Table [n]([id] BigInt NOT NULL, [ts] datetime NOT NULL Default getdate())",
                     "INSERT INTO [n] ([id], [ts])  VALUES(1, '2001-02-03T04:05:06')"}));
}

// A column the server leaves out of "select *" still gets its own values, and the next its own.
TEST_F(MySqlTransfer, HiddenColumnsKeepTheirValuesAndTheOthersTheirPlaces) {
  // The insert names its columns because the server would otherwise leave the invisible one out.
  // The NULL in v of row 1 and the distinct texts in row 2 make a value that slips into the
  // neighbouring column show up.
  const ScratchDatabase db("hidden",
                           "CREATE TABLE `h` (`id` int NOT NULL, `secret` varchar(5) NOT NULL DEFAULT 'x' INVISIBLE,"
                           "  `v` varchar(5));"
                           "INSERT INTO `h` (`id`, `secret`, `v`) VALUES (1, 's1', NULL), (2, 's2', 'v2');");
  source.setCopyTableContent(true);
  transfer(db, {"h"});
  EXPECT_EQ(server.statements(),
            (Strings{"Create Table [h]([id] BigInt NOT NULL, [secret] nvarchar(10) NOT NULL Default N'x', [v] "
                     "nvarchar(10) NULL)",
                     "INSERT INTO [h] ([id], [secret], [v])  VALUES(1, N's1', NULL)",
                     "INSERT INTO [h] ([id], [secret], [v])  VALUES(2, N's2', N'v2')"}));
}

// Every row of a table as text, "NULL" for Null.
std::vector<Strings> textRows(const RecordedTable& table) {
  // A text that reads NULL would look the same as a Null here, so test data should not contain
  // one.
  std::vector<Strings> rows;
  for (const auto& row : table.rows) {
    Strings texts;
    for (const Variant& v : row) texts.push_back(v.isNull() ? "NULL" : v.toText());
    rows.push_back(std::move(texts));
  }
  return rows;
}

// Keeps the full event texts in the order they came. The prefix must match the event's own
// spelling, or errors would go unnoticed by the tests that expect an empty list.
std::vector<std::string> reports(const RecordingEvents& events) {
  std::vector<std::string> found;
  for (const std::string& e : events.events)
    if (e.starts_with("ErrorOccured")) found.push_back(e);
  return found;
}

// Types MS SQL Server would refuse as they were written, and values it would change.
TEST_F(MySqlTransfer, EveryTableIsMadeAndEveryValueKept) {
  // Each table holds one difficulty. MS SQL Server has no columns of length 0 (lengths), no
  // nullable identity (numbered) and no identity of a floating type (floating). Its datetime keeps
  // only steps of about 3 milliseconds (fractions). Characters outside the basic plane take two
  // UTF-16 units, so the char(2) in wide needs room for 4 and the varchar(3) for 6. In lines, a
  // backslash right before a line break continues a literal, and both would vanish from the value.
  const ScratchDatabase db(
      "kept",
      "CREATE TABLE `lengths` (`id` int NOT NULL PRIMARY KEY, `z` char(0), `bz` binary(0), `vz` varbinary(0));"
      "INSERT INTO `lengths` VALUES (1, '', '', ''), (2, NULL, NULL, NULL);"
      "CREATE TABLE `numbered` (`id` int NULL AUTO_INCREMENT, `v` int, UNIQUE KEY (`id`));"
      "INSERT INTO `numbered` (`v`) VALUES (10), (20);"
      "CREATE TABLE `floating` (`d` double NOT NULL AUTO_INCREMENT PRIMARY KEY);"
      "INSERT INTO `floating` VALUES (1.5), (2);"
      "CREATE TABLE `fractions` (`at` datetime(6) NOT NULL PRIMARY KEY, `ts` timestamp(3) NULL, `tm` time(2));"
      "INSERT INTO `fractions` VALUES ('2024-05-06 07:08:09.123456', '2024-05-06 07:08:09.5', '13:05:09.25');"
      "CREATE TABLE `wide` (`id` int NOT NULL PRIMARY KEY, `c` char(2), `v` varchar(3)) CHARSET utf8mb4;"
      "INSERT INTO `wide` VALUES (1, '😀😀', '𝄞𝄞𝄞');"
      "CREATE TABLE `lines` (`id` int NOT NULL PRIMARY KEY, `t` text, `d` varchar(10) NOT NULL DEFAULT 'a\\\\\nb');"
      "INSERT INTO `lines` VALUES (1, 'a\\\\\nb', DEFAULT), (2, CONCAT(REPEAT('x', 3000), '\\\\\n', REPEAT('y', 3000)),"
      " 'c\\\\');");
  source.setCopyTableContent(true);
  transfer(db, {"lengths", "numbered", "floating", "fractions", "wide", "lines"});
  // Checked first, so that a refused table shows up with its message and not just as missing rows.
  EXPECT_EQ(reports(events), Strings{});
  // Even in columns that can hold nothing but an empty value, empty and NULL must stay apart.
  EXPECT_EQ(textRows(received("lengths")), (std::vector<Strings>{{"1", "", "", ""}, {"2", "NULL", "NULL", "NULL"}}));
  EXPECT_EQ(textRows(received("numbered")), (std::vector<Strings>{{"1", "10"}, {"2", "20"}}));
  EXPECT_EQ(textRows(received("floating")), (std::vector<Strings>{{"1.5"}, {"2"}}));
  // Columns with fractions keep their precision: .5 in a timestamp(3) reads back as .500. The
  // time(2) value comes back without a date, unlike a plain time, which is placed on 1899-12-30.
  EXPECT_EQ(textRows(received("fractions")),
            (std::vector<Strings>{{"2024-05-06 07:08:09.123456", "2024-05-06 07:08:09.500", "13:05:09.25"}}));
  EXPECT_EQ(textRows(received("wide")), (std::vector<Strings>{{"1", "😀😀", "𝄞𝄞𝄞"}}));
  // 3000 + 2 + 3000 makes 6002 characters. That is more than the 4000 a plain nvarchar can hold,
  // so a literal put together from shorter pieces would be cut if they were joined as that type.
  const std::string longText = std::string(3000, 'x') + "\\\n" + std::string(3000, 'y');
  EXPECT_EQ(textRows(received("lines")), (std::vector<Strings>{{"1", "a\\\nb", "a\\\nb"}, {"2", longText, "c\\"}}));
}

// A time MySQL keeps beyond a day is no time of day for MS SQL Server: the server refuses it, and
// the copy ends as for any refused row, after the rows before it.
TEST_F(MySqlTransfer, ATimeBeyondADayIsRefusedByTheServerNotTheEngine) {
  // 838:59:59 is the largest time MySQL stores. The row after it is valid, so its absence below
  // shows that the copy stops at the refused row and does not skip it.
  const ScratchDatabase db("times",
                           "CREATE TABLE `tt` (`id` int NOT NULL PRIMARY KEY, `t` time);"
                           "INSERT INTO `tt` VALUES (1, '10:00:00'), (2, '838:59:59'), (3, '11:00:00');");
  source.setCopyTableContent(true);
  transfer(db, {"tt"});
  EXPECT_EQ(textRows(received("tt")), (std::vector<Strings>{{"1", "1899-12-30 10:00:00"}}));
  const Strings reported = reports(events);
  // An assertion and not an expectation, since the lines below read the first element.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_THAT(reported[0],
              testing::StartsWith("ErrorOccured(Unexpected error while transfering data of table [tt] - "));
  // That wording would mean the value failed in a conversion before the server could judge it.
  EXPECT_THAT(reported[0], testing::Not(testing::HasSubstr("Type mismatch")));
}

// Merge mode passes over rows whose key is there already; rows that differ only in what MySQL
// tells apart must not look alike on MS SQL Server.
TEST_F(MySqlTransfer, KeysDistinctInMySqlStayDistinctInMergeMode) {
  // Under a collation that ignores case, abc, ABC and Abc would be one key and two rows would be
  // passed over. The ticks lie 1 to 300 microseconds after the full second; a datetime would round
  // all of them to .000 and leave one row of 300. seq_1_to_300 is a virtual table of MariaDB's
  // sequence engine. No convert mode is set, so the source's default applies.
  const ScratchDatabase db(
      "distinct",
      "CREATE TABLE `codes` (`code` varchar(5) COLLATE utf8mb4_bin NOT NULL PRIMARY KEY);"
      "INSERT INTO `codes` VALUES ('abc'), ('ABC'), ('Abc');"
      "CREATE TABLE `ticks` (`at` datetime(6) NOT NULL PRIMARY KEY, `n` int);"
      "INSERT INTO `ticks` SELECT timestamp'2024-05-06 07:08:09' + interval seq microsecond, seq FROM seq_1_to_300;");
  source.setCopyTableContent(true);
  transfer(db, {"codes", "ticks"});
  EXPECT_EQ(reports(events), Strings{});
  // Counting is enough: the source keys are all distinct, so a row taken for a duplicate lowers
  // the number.
  EXPECT_EQ(received("codes").rows.size(), 3u);
  EXPECT_EQ(received("ticks").rows.size(), 300u);
}

// Expressions are defaults of their own kind: the current date and time have their equal, the
// others are left out and said so.
TEST_F(MySqlTransfer, ExpressionDefaultsAreTranslatedOrLeftOutWithAReport) {
  // Columns u and l differ only in quoting: uuid() is a call without an equal, while 'uuid()' is
  // plain text and must survive as a default. Content is not switched on, so the table definition
  // is the only statement expected.
  const ScratchDatabase db("expressions",
                           "CREATE TABLE `e` (`u` varchar(36) DEFAULT uuid(), `l` varchar(10) DEFAULT 'uuid()',"
                           "  `c` int DEFAULT (1 + 2), `d` date DEFAULT curdate(),"
                           "  `ts` datetime(3) DEFAULT current_timestamp(3), `n` datetime DEFAULT now());");
  transfer(db, {"e"});
  // Columns u and c are still created, just without a default. The precision of
  // current_timestamp(3) ends up in the column type, datetime2(3), and not in getdate().
  EXPECT_EQ(server.statements(),
            Strings{"Create Table [e]([u] nvarchar(72) NULL, [l] nvarchar(20) NULL Default N'uuid()', [c] BigInt NULL, "
                    "[d] datetime NULL Default CONVERT(date, getdate()), [ts] datetime2(3) NULL Default getdate(), "
                    "[n] datetime NULL Default getdate())"});
  // One report for each default left out, in column order and with its expression as the source
  // gives it; the translated defaults cause none.
  EXPECT_EQ(
      reports(events),
      (Strings{"ErrorOccured(The default uuid() of column u of table e has no equal in MS SQL Server and is left "
               "out | 64 | Column Definition)",
               "ErrorOccured(The default (1 + 2) of column c of table e has no equal in MS SQL Server and is left "
               "out | 64 | Column Definition)"}));
}

TEST_F(MySqlTransfer, NamesWithBackQuotesBracketsAndOtherLetters) {
  // The script doubles the back quote as MySQL quoting demands, but transfer is given the bare
  // name we`ird].
  const ScratchDatabase db("names",
                           "CREATE TABLE `we``ird]` (`c]1` int NOT NULL, `Größe` varchar(5), `x``y` int,"
                           "  PRIMARY KEY (`c]1`), UNIQUE KEY `u]` (`Größe`));"
                           "INSERT INTO `we``ird]` VALUES (1, 'ä', 2);");
  source.setCopyTableContent(true);
  transfer(db, {"we`ird]"});
  // Within brackets only the closing bracket is doubled and a back quote stands as it is, so
  // we`ird] becomes [we`ird]]]. The unique index is filtered because its column may be NULL.
  EXPECT_EQ(server.statements(),
            (Strings{"Create Table [we`ird]]]([c]]1] BigInt NOT NULL, [Größe] nvarchar(10) NULL, [x`y] BigInt NULL)",
                     "alter table [we`ird]]] add primary key ([c]]1])",
                     "create unique index [u]]] on [we`ird]]] ([Größe]) where [Größe] is not null",
                     "INSERT INTO [we`ird]]] ([c]]1], [Größe], [x`y])  VALUES(1, N'ä', 2)"}));
  EXPECT_EQ(events.events.back(), "ConversionEnded()");
  // Events carry the bare table name, without brackets or doubling. It is the second event, so
  // something else is reported before the first table starts.
  EXPECT_EQ(events.events[1], "TableConversionStarted(we`ird])");
}

}  // namespace
}  // namespace testsupport
