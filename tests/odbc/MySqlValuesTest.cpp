/*
 * Writes one row through an updatable record set, with a column for each value under test, then
 * checks it from two sides: what a second record set reads back, and what the database client
 * prints for the same row. One table of cases drives the create statement, the writes, the server
 * query and the comparison, so a case's index is its column number throughout. Both views are
 * needed because matching errors in writing and reading would cancel out.
 */
#include <gtest/gtest.h>

#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;

// The parse result is dereferenced without a test, so the text must be in a form the parser
// accepts; the cases rely on that for zero dates and for a time without a date.
Variant dateTime(const char* text) {
  return Variant::fromDateTime(*ado::DateTime::parse(text));
}

// The cases fill this by position, so field order matters. written and read differ where the type
// changes on the way: 0xABC goes into bit(12) as an integer and comes back as the bytes 0A BC.
struct ValueCase {
  const char* column;    // its definition
  Variant written;       // assigned through the updatable record set
  Variant read;          // what a record set reads back
  const char* onServer;  // what the server holds, as the client shows it
};

class MySqlValuesTest : public testsupport::MySqlTest {};

TEST_F(MySqlValuesTest, ValuesRoundTripExactly) {
  // The explicit length keeps the zero byte; without it the string would end after the a.
  const std::string nul("a\0b", 3);
  const ValueCase cases[] = {
      {"bigint unsigned", Variant::fromUInt(18446744073709551615u), Variant::fromUInt(18446744073709551615u),
       "18446744073709551615"},
      {"bigint", Variant::fromInt(-9223372036854775807 - 1), Variant::fromInt(-9223372036854775807 - 1),
       "-9223372036854775808"},
      {"decimal(65,30)", Variant::fromDecimal("-12345678901234567890123456789012345.123456789012345678901234567891"),
       Variant::fromDecimal("-12345678901234567890123456789012345.123456789012345678901234567891"),
       "-12345678901234567890123456789012345.123456789012345678901234567891"},
      {"decimal(65,30)", Variant::fromText("0.000000000000000000000000000001"),
       Variant::fromDecimal("0.000000000000000000000000000001"), "0.000000000000000000000000000001"},
      {"datetime", Variant::fromText("0000-00-00 00:00:00"), dateTime("0000-00-00 00:00:00"), "0000-00-00 00:00:00"},
      {"date", Variant::fromText("0000-00-00"), dateTime("0000-00-00"), "0000-00-00"},
      {"datetime(6)", dateTime("2001-02-03 04:05:06.123456"), dateTime("2001-02-03 04:05:06.123456"),
       "2001-02-03 04:05:06.123456"},
      {"time(6)", Variant::fromText("23:59:59.000001"), dateTime("23:59:59.000001"), "23:59:59.000001"},
      {"timestamp(3) null", dateTime("2038-01-19 03:14:07.999"), dateTime("2038-01-19 03:14:07.999"),
       "2038-01-19 03:14:07.999"},
      {"double", Variant::fromDouble(0.1), Variant::fromDouble(0.1), "0.1"},
      {"float", Variant::fromSingle(0.1f), Variant::fromSingle(0.1f), "0.1"},
      {"blob", Variant::fromBytes({0, 1, 0, 255, 0}), Variant::fromBytes({0, 1, 0, 255, 0}), "000100FF00"},
      {"blob", Variant::fromBytes({}), Variant::fromBytes({}), ""},
      {"longtext", Variant::fromText(nul), Variant::fromText(nul), "610062"},
      {"varchar(20)", Variant::fromText("\xE4\xB8\xAD\xE6\x96\x87 \xCE\xB5\xCE\xBB"),  // 中文 ελ
       Variant::fromText("\xE4\xB8\xAD\xE6\x96\x87 \xCE\xB5\xCE\xBB"), "E4B8ADE6968720CEB5CEBB"},
      {"varchar(4)", Variant::fromText("\xF0\x9F\x98\x80\xF0\x9D\x84\x9E"),  // 😀𝄞, outside the BMP
       Variant::fromText("\xF0\x9F\x98\x80\xF0\x9D\x84\x9E"), "F09F9880F09D849E"},
      {"varchar(5)", Variant::fromText(""), Variant::fromText(""), ""},
      {"varchar(5)", Variant::null(), Variant::null(), "NULL"},
      {"bit(1)", Variant::fromBool(true), Variant::fromBool(true), "1"},
      {"bit(12)", Variant::fromInt(0xABC), Variant::fromBytes({0x0A, 0xBC}), "ABC"},
  };
  std::string create = "create table v (";
  for (std::size_t i = 0; i < std::size(cases); ++i)
    create += (i ? ", c" : "c") + std::to_string(i) + " " + cases[i].column;
  db.run(create + ")");

  ado::Connection c = connect();
  ado::Recordset table;
  table.Open("`v`", c, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  table.AddNew();
  for (std::size_t i = 0; i < std::size(cases); ++i) table.Fields()[static_cast<int>(i)].setValue(cases[i].written);
  table.Update();
  table.Close();  // it may hold the row until then

  ado::Recordset back = c.Execute("select * from `v`");
  std::string shownOnServer = "select ";
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const std::string column = "c" + std::to_string(i);
    const std::string type = cases[i].column;
    // Values with zero bytes or text outside ASCII are asked for as hex, so the reply holds no raw
    // tab, newline or zero byte that could upset the split below. bit(1) gets +0 to print as the
    // number 1 instead of a raw byte.
    const bool hex = type.find("blob") != std::string::npos || type.find("text") != std::string::npos ||
                     type.rfind("varchar(2", 0) == 0 || type == "varchar(4)" || type == "bit(12)";
    shownOnServer += (i ? ", " : "") + (hex ? "hex(" + column + ")" : type == "bit(1)" ? column + "+0" : column);
  }
  const std::string server = db.run(shownOnServer + " from v");
  std::vector<std::string> held;
  // Cuts the client's output at tabs and newlines. Two separators in a row give an empty entry, as
  // the empty blob and the empty varchar expect, and text after the last separator is dropped.
  for (std::size_t start = 0, tab; start <= server.size(); start = tab + 1) {
    tab = server.find_first_of("\t\n", start);
    if (tab == std::string::npos) break;
    held.push_back(server.substr(start, tab - start));
  }
  ASSERT_EQ(held.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].column);
    EXPECT_EQ(back.Fields()[static_cast<int>(i)].Value(), cases[i].read);
    EXPECT_EQ(held[i], cases[i].onServer);
  }
}

}  // namespace
