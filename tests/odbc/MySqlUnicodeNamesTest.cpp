// Names and texts holding characters whose UTF-16 unit has a low byte of D8..DB (Ø Ù Ú Û, 付),
// which the driver once took for the head of a surrogate pair, beside é and a character outside
// the BMP: every way a text goes to MariaDB or comes from it gives them back exact.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iostream>

#include "platform/ado/AtScopeEnd.h"
#include "platform/ado/Catalog.h"
#include "platform/ado/ConnectionString.h"
#include "tests/odbc/MySqlFixture.h"

namespace {

using namespace ado;
using testing::ElementsAre;
using testing::ElementsAreArray;

struct Letter {
  const char* text;
  // True where the character can go into the latin1 column; the others are stored there as null.
  bool inLatin1;
};
// Identifiers on MariaDB hold the BMP only, so the last one is met in values alone.
const Letter letters[] = {
    {"\xC3\x98", true},          // Ø U+00D8
    {"\xC3\x99", true},          // Ù U+00D9
    {"\xC3\x9A", true},          // Ú U+00DA
    {"\xC3\x9B", true},          // Û U+00DB
    {"\xE4\xBB\x98", false},     // 付 U+4ED8
    {"\xC3\xA9", true},          // é U+00E9, whose unit the driver always read right
    {"\xF0\x9F\x98\x80", false}  // 😀 U+1F600
};
// Leaves out the last letter, so the one outside the BMP must stay at the end of the array.
constexpr std::size_t namedLetters = std::size(letters) - 1;
// The six named letters in the order of the array, written out by hand: 6 characters in 13 bytes,
// of which the first 8 are Ø Ù Ú Û.
const std::string all = "\xC3\x98\xC3\x99\xC3\x9A\xC3\x9B\xE4\xBB\x98\xC3\xA9";

// Uppercase digits, to compare equal with what the server's hex() prints.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  // Taken as unsigned, since a negative char would shift to a negative index into digits.
  for (const unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}
// The latin1 bytes of a text whose characters all lie below U+0100.
std::string latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Joins the two low bits of the lead byte to the six of the next: é is C3 A9, so 3 << 6
      // gives C0, and with 29 it makes E9. Only the lead bytes C2 and C3 come out right, which is
      // why the text must stay below U+0100.
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
      ++i;
    }
  }
  return out;
}

class MySqlUnicodeNamesTest : public testsupport::MySqlTest {
 protected:
  MySqlUnicodeNamesTest() { connection = connect(); }
  Connection connection;
};

TEST_F(MySqlUnicodeNamesTest, ConnectsToADatabaseAsAUserAndWithAPasswordHoldingThem) {
  const testsupport::ScratchDatabase named("d" + all);
  const std::string user = "u" + all;
  // A password is no identifier, so it can hold the character outside the BMP too.
  const std::string password = "p" + all + "\xF0\x9F\x98\x80";
  testsupport::runSql("CREATE USER '" + user + "'@'%' IDENTIFIED BY '" + password + "'; GRANT ALL ON `" + named.name() +
                      "`.* TO '" + user + "'@'%'");
  // Accounts belong to the server and outlive the scratch database. The guard stands before the
  // connection, so c is destroyed first and the user is dropped even when connecting throws.
  const AtScopeEnd dropUser([&] { testsupport::runSql("DROP USER '" + user + "'@'%'"); });
  const auto& server = testsupport::mariaDb();
  Connection c = connect("Driver={MySql ODBC 3.51 Driver};Password=" + connectionValue(password) +
                         ";User ID=" + connectionValue(user) + ";Server=" + server.host +
                         ";port=" + std::to_string(server.port) + ";Database=" + connectionValue(named.name()));
  // current_user() gives the account that matched, with the host part it was created with, hence
  // "@%".
  EXPECT_THAT(rowsOf(c.Execute("select database(), current_user()")),
              ElementsAre(ElementsAre(named.name(), user + "@%")));
}

TEST_F(MySqlUnicodeNamesTest, TheCatalogueGivesTablesColumnsIndexesAndKeysNamedWithThem) {
  for (std::size_t i = 0; i < namedLetters; ++i) {
    const std::string l = letters[i].text;
    // The parent comes first because the foreign key of the next table refers to it.
    connection.Execute("create table `p" + l + "` (`id" + l + "` int primary key)");
    connection.Execute("create table `t" + l + "` (`c" + l + "` varchar(20) not null primary key, `k" + l +
                       "` int, unique key `u" + l + "` (`k" + l + "`, `c" + l + "`), key `i" + l + "` (`k" + l +
                       "`), constraint `f" + l + "` foreign key (`k" + l + "`) references `p" + l + "` (`id" + l +
                       "`))");
  }
  // Read after the whole set of tables exists, so each lookup has to pick its table from among
  // names that differ in one letter.
  Catalog catalog;
  catalog.setActiveConnection(connection);
  for (std::size_t i = 0; i < namedLetters; ++i) {
    const std::string l = letters[i].text;
    SCOPED_TRACE(hex(l));
    const Table& table = catalog.Tables().Item("t" + l);
    EXPECT_EQ(table.Name(), "t" + l);
    std::vector<std::string> columns;
    for (const Column& c : table.Columns()) columns.push_back(c.Name);
    EXPECT_THAT(columns, ElementsAre("c" + l, "k" + l));
    std::vector<std::vector<std::string>> indexes;
    for (const Index& index : table.Indexes()) {
      std::vector<std::string> names{index.Name};
      for (const IndexColumn& c : index.Columns) names.push_back(c.Name);
      indexes.push_back(names);
    }
    // The foreign key adds no index of its own, as `k` already leads two others. The unique key
    // keeps its declared column order, `k` before `c`.
    EXPECT_THAT(indexes, ElementsAre(ElementsAre("PRIMARY", "c" + l), ElementsAre("u" + l, "k" + l, "c" + l),
                                     ElementsAre("i" + l, "k" + l)));
    ASSERT_EQ(table.Keys().size(), 1u);
    // The constraint states no rule for update or delete, so both are reported as none.
    EXPECT_EQ(table.Keys()[0], (Key{"f" + l, adKeyForeign, "p" + l, adRINone, adRINone, {{"k" + l, "id" + l}}}));

    // The restrictions go by position: catalogue, schema, table, column; an empty Variant leaves
    // that one open.
    Recordset schema =
        connection.OpenSchema(adSchemaColumns, {Variant(), Variant(), Variant::fromText("t" + l), Variant()});
    std::vector<std::string> schemaRows;
    for (; !schema.IsEOF(); schema.MoveNext())
      schemaRows.push_back(schema.Fields()["TABLE_NAME"].Value().toText() + "." +
                           schema.Fields()["COLUMN_NAME"].Value().toText());
    // Exactly two rows: Ù, Ú and Û are equal under collations that ignore accents, and a loose
    // comparison would bring in the columns of the sibling tables.
    EXPECT_THAT(schemaRows, ElementsAre("t" + l + ".c" + l, "t" + l + ".k" + l));
  }
}

TEST_F(MySqlUnicodeNamesTest, ATableNamedWithThemTakesAndGivesBackTextsHoldingThem) {
  const std::string table = "v" + all;
  connection.Execute("create table `" + table + "` (id int primary key, `u" + all +
                     "` varchar(20) character set utf8mb4, l varchar(20) character set latin1, tx mediumtext)");
  Recordset target;
  target.Open("`" + table + "`", connection, adOpenKeyset, adLockOptimistic, adCmdTable);
  std::vector<std::string> written;
  for (std::size_t i = 0; i < std::size(letters); ++i) {
    // Each letter stands once before a plain b and once at the very end, as in "aØbØ": taken for
    // half of a pair, it would swallow what follows or lack its other half.
    const std::string value = "a" + std::string(letters[i].text) + "b" + letters[i].text;
    written.push_back(value);
    target.AddNew();
    target.Fields()["id"].setValue(Variant::fromInt(static_cast<std::int64_t>(i)));
    target.Fields()["u" + all].setValue(Variant::fromText(value));
    // 付 and 😀 have no code in latin1.
    target.Fields()["l"].setValue(letters[i].inLatin1 ? Variant::fromText(value) : Variant::null());
    target.Fields()["tx"].setValue(Variant::fromText(value + all));
    try {
      target.Update();
    } catch (const ado::Error& e) {
      std::cout << "UPDATE short " << i << " " << e.Description() << " " << connection.Errors()[0].SQLState
                << std::endl;
      throw;
    }
  }
  // Long texts read in pieces: past the slot of a bound column, and past one chunk of SQLGetData.
  std::string longer;
  // The seven letters take 17 bytes together, so 3000 characters make 7284 bytes and 40000 make
  // 97142, more than a plain text column holds. The length also serves as the id, which keeps
  // these rows apart from ids 0 to 6.
  for (const std::size_t length : {3000u, 40000u}) {
    std::string text;
    for (std::size_t i = 0; i < length; ++i) text += letters[i % std::size(letters)].text;
    longer += text;
    target.AddNew();
    target.Fields()["id"].setValue(Variant::fromInt(static_cast<std::int64_t>(length)));
    target.Fields()["tx"].setValue(Variant::fromText(text));
    try {
      target.Update();
    } catch (const ado::Error& e) {
      std::cout << "UPDATE long " << length << " " << e.Description() << std::endl;
      throw;
    }
  }
  try {
    // Rows may be held back until Close, so their errors can surface here, and the reads below
    // have to come after it.
    target.Close();
  } catch (const ado::Error& e) {
    std::cout << "CLOSE " << e.Description() << std::endl;
    throw;
  }
  // The server compares its own stored bytes and answers 1, so this check does not rest on reading
  // the long texts back. The order by id matches the order in which longer was built.
  EXPECT_EQ(db.run("select hex(group_concat(tx order by id separator '')) = '" + hex(longer) + "' from `" + table +
                   "` where id >= 3000"),
            "1\n");
  std::string read;
  for (Recordset rs = connection.Execute("select tx from `" + table + "` where id >= 3000 order by id"); !rs.IsEOF();
       rs.MoveNext())
    read += rs.Fields()[0].Value().toText();
  // Compared as a bool, so that a failure does not print two texts of 104426 bytes.
  EXPECT_TRUE(read == longer) << "the long texts come back as they went";
  // The comparisons below expect the short rows alone.
  connection.Execute("delete from `" + table + "` where id >= 3000");

  std::string stored;
  // One tab-separated line per row, as the client prints it. Row 0 holds "aØbØ": 61C39862C398 in
  // UTF-8 and 61D862D8 in latin1.
  for (std::size_t i = 0; i < std::size(letters); ++i)
    stored += std::to_string(i) + "\t" + hex(written[i]) + "\t" +
              (letters[i].inLatin1 ? hex(latin1(written[i])) : std::string("NULL")) + "\t" + hex(written[i] + all) +
              "\n";
  // hex() shows the bytes in the column's own character set, so l must hold one byte per
  // character.
  EXPECT_EQ(db.run("select id, hex(`u" + all + "`), hex(l), hex(tx) from `" + table + "` order by id"), stored);

  // Read back by a statement, by the table read in chunks, and once more after a new row.
  std::vector<std::vector<std::string>> expected;
  for (std::size_t i = 0; i < std::size(letters); ++i)
    expected.push_back({std::to_string(i), written[i], letters[i].inLatin1 ? written[i] : "NULL", written[i] + all});
  const std::string columns = "select id, `u" + all + "`, l, tx from `" + table + "`";
  EXPECT_THAT(rowsOf(connection.Execute(columns + " order by id")), ElementsAreArray(expected));
  // Without an order by the rows must still come in key order.
  EXPECT_THAT(rowsOf(connection.Execute(columns)), ElementsAreArray(expected));
  // The id 99 sorts last, so the new row is simply appended to expected. The first 8 bytes of all
  // end before 付, which the latin1 column could not take.
  connection.Execute("insert into `" + table + "` values (99, '" + all + "', '" + all.substr(0, 8) + "', null)");
  expected.push_back({"99", all, all.substr(0, 8), "NULL"});
  EXPECT_THAT(rowsOf(connection.Execute(columns)), ElementsAreArray(expected));
  std::vector<std::string> names;
  Recordset rs = connection.Execute(columns);
  for (int i = 0; i < rs.Fields().Count(); ++i) names.push_back(rs.Fields()[i].Name());
  EXPECT_THAT(names, ElementsAre("id", "u" + all, "l", "tx"));
}

TEST_F(MySqlUnicodeNamesTest, ATableKeyedByThemIsReadWholeChunkAfterChunk) {
  // Each chunk starts after the last key read, sent as a parameter: keys ending in the letters,
  // in either character set, are read whole and in order.
  for (const std::string characterSet : {"utf8mb4", "latin1"}) {
    SCOPED_TRACE(characterSet);
    // Hides the function latin1 inside this loop.
    const bool latin1 = characterSet == "latin1";
    // Quoted literals for elt() below: five letters for latin1, seven for utf8mb4. The divisors in
    // the statement repeat these counts and must change with the letters.
    std::string keys;
    for (const Letter& l : letters)
      if (l.inLatin1 || !latin1) keys += std::string(keys.empty() ? "'" : ", '") + l.text + "'";
    const std::string table = "k" + characterSet + all;
    // Three rows share each number and differ in how often the letter repeats, so keys are unique:
    // seq 1 gives 00000ÙÙ, seq 2 gives 00000ÚÚÚ and seq 3 starts 00001. The binary collation keeps
    // letters apart that others treat as equal.
    db.run("create table `" + table + "` (k varchar(20) character set " + characterSet + " collate " + characterSet +
           "_bin not null primary key, n int);"
           "insert into `" +
           table + "` select concat(lpad(seq div 3, 5, '0'), repeat(elt(1 + seq % " + (latin1 ? "5" : "7") + ", " +
           keys + "), seq % 3 + 1)), seq from seq_1_to_2500");
    std::vector<std::vector<std::string>> expected;
    // The order by k of the server sets the expected order; each line is split at the tab into key
    // and number.
    std::istringstream stored(db.run("select k, n from `" + table + "` order by k"));
    for (std::string k, n; std::getline(stored, k, '\t') && std::getline(stored, n);) expected.push_back({k, n});
    ASSERT_EQ(expected.size(), 2500u);
    // No order by here: a chunk that resumed from a misread key would skip or repeat rows.
    EXPECT_THAT(rowsOf(connection.Execute("select * from `" + table + "`")), ElementsAreArray(expected));
  }
}

TEST_F(MySqlUnicodeNamesTest, AnErrorNamesThemAsTheServerWroteThem) {
  try {
    connection.Execute("select * from `n" + all + "`");
    ADD_FAILURE() << "the table does not exist";
  } catch (const ado::Error& e) {
    // Compared whole, so a prefix added by the driver would fail as well as a damaged letter.
    EXPECT_EQ(e.Description(), "Table '" + db.name() + ".n" + all + "' doesn't exist");
    // The connection keeps the error after the throw, with the same text.
    ASSERT_FALSE(connection.Errors().empty());
    EXPECT_EQ(connection.Errors()[0].Description, "Table '" + db.name() + ".n" + all + "' doesn't exist");
  }
}

}  // namespace
