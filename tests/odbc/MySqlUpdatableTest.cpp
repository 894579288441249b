/*
 * Adds rows to a table through an updatable record set and checks at which step a bad value or row
 * is refused, and what is stored in the end. A value passes three points: assignment to a field
 * converts and checks it, Update completes the row, and Close sends what is still held back. That
 * is why the tests close the record set before they look at the table through db.run. The fixture
 * opens its table in the constructor, so each test starts with an open, empty target.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/odbc/MySqlFixture.h"

namespace {

using ado::Variant;
using testing::ElementsAre;

class MySqlUpdatableTest : public testsupport::MySqlTest {
 protected:
  // Columns other than id and note accept null, so a row needs only the fields a test assigns;
  // note has a default that shows whether an unassigned field was left out.
  MySqlUpdatableTest()
      : MySqlTest(
            "create table target (id int not null auto_increment primary key, v5 varchar(5), c3 char(3),"
            " l1 varchar(10) character set latin1, m3 varchar(10) character set utf8mb3, tt tinytext,"
            " i int, ti tinyint, tu tinyint unsigned, d52 decimal(5,2), dt date, ts datetime(6), tm time,"
            " vb varbinary(2), bl blob, b1 bit(1), b4 bit(4), st set('a','b'), fl float,"
            " note varchar(10) not null default 'x')") {
    connection = connect();
    target.Open("`target`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  }

  std::string rowsInTable() { return db.run("select count(*) from target"); }

  // Declared before target, so the record set is destroyed while its connection still exists.
  ado::Connection connection;
  ado::Recordset target;
};

TEST_F(MySqlUpdatableTest, AValueTheColumnCannotHoldIsRefusedWhenAssigned) {
  struct Case {
    const char* field;
    Variant value;
  };
  // Each value lies just past one limit. 999.995 would round to 1000.00, more than decimal(5,2)
  // holds; 16 needs five bits; 1e39 is beyond a float. The tinytext limit counts bytes: 254
  // letters and é are 255 characters but 256 bytes. The malformed text has only 192 bytes, so its
  // length cannot be the cause.
  const Case refused[] = {
      {"v5", Variant::fromText("abcdef")},
      {"c3", Variant::fromText("\xE4\xB8\xAD\xE6\x96\x87xy")},                          // four characters
      {"l1", Variant::fromText("\xE4\xB8\xAD")},                                        // 中 has no code in latin1
      {"m3", Variant::fromText("\xF0\x9F\x98\x80")},                                    // 😀 lies outside utf8mb3
      {"tt", Variant::fromText(std::string(128, 'a') + std::string(64, '\xC3') + "")},  // not UTF-8
      {"tt", Variant::fromText(std::string(254, 'a') + "\xC3\xA9")},                    // 256 bytes
      {"i", Variant::fromText("abc")},
      {"i", Variant::fromText("")},
      {"ti", Variant::fromInt(128)},
      {"tu", Variant::fromInt(-1)},
      {"d52", Variant::fromText("999.995")},
      {"d52", Variant::fromDouble(1e10)},
      {"dt", Variant::fromText("yesterday")},
      {"ts", Variant::fromText("13:05:09")},
      {"vb", Variant::fromBytes({1, 2, 3})},
      {"bl", Variant::fromText("0xZZ")},
      {"b1", Variant::fromText("maybe")},
      {"b4", Variant::fromInt(16)},
      {"fl", Variant::fromText("1e39")},
  };
  // One new row takes the whole list: a refused assignment leaves it open for the next.
  target.AddNew();
  for (const Case& c : refused) {
    try {
      target.Fields()[c.field].setValue(c.value);
      ADD_FAILURE() << c.field << " took " << (c.value.isNull() ? "" : c.value.toText());
    } catch (const ado::Error& e) {
      EXPECT_EQ(e.Number(), ado::errc::ErrorsOccurred) << c.field;
      EXPECT_EQ(e.Description(), "Multiple-step operation generated errors. Check each status value.");
    }
    ASSERT_FALSE(connection.Errors().empty());
    EXPECT_EQ(connection.Errors()[0].Number, ado::errc::ErrorsOccurred);
  }
  // A good value is still accepted after the refusals, so it is CancelUpdate that discards the
  // row; the Update after it finds nothing pending and must not fail.
  target.Fields()["v5"].setValue(Variant::fromText("fits"));
  target.CancelUpdate();
  target.Update();
  EXPECT_EQ(rowsInTable(), "0\n") << "a cancelled row leaves the table as it was";
}

TEST_F(MySqlUpdatableTest, AssignedValuesAreStoredAsTheColumnHoldsThem) {
  target.AddNew();
  // Values are converted to the column's form: -2.5 becomes -3, halves rounding away from zero,
  // and the quoted date loses its time. € is stored as 80, its code in the server's latin1.
  const std::pair<const char*, Variant> assigned[] = {
      {"v5", Variant::fromText("abcde")},
      {"l1", Variant::fromText("\xE2\x82\xAC\xC3\xA9")},  // € é
      {"i", Variant::fromText(" 42")},
      {"ti", Variant::fromDouble(-2.5)},
      {"d52", Variant::fromText(" 1.005")},
      {"dt", Variant::fromText("'2001-02-03 04:05:06'")},
      {"ts", Variant::fromDateTime(*ado::DateTime::parse("2001-02-03 04:05:06.25"))},
      {"tm", Variant::fromText("-12:00:00")},
      {"bl", Variant::fromText("0x00FF10")},
      {"b1", Variant::fromText("True")},
      {"b4", Variant::fromInt(9)},
      {"st", Variant::fromText("a,b")},
  };
  for (const auto& [field, value] : assigned) target.Fields()[field].setValue(value);
  // The rounding is done at assignment and can be read back before Update.
  EXPECT_EQ(target.Fields()["d52"].Value(), Variant::fromDecimal("1.01"));
  target.Update();
  target.Close();
  EXPECT_EQ(db.run("select id, v5, hex(l1), i, ti, d52, dt, ts, tm, hex(bl), b1+0, b4+0, st, note from target"),
            "1\tabcde\t80E9\t42\t-3\t1.01\t2001-02-03\t2001-02-03 04:05:06.250000\t-12:00:00\t00FF10\t1\t9\ta,b\tx\n")
      << "unassigned fields take their defaults";
}

TEST_F(MySqlUpdatableTest, ARefusedRowFailsForItselfAndTheRowsAroundItAreStored) {
  // Both tables already hold id 7, so the middle one of the rows 6, 7, 8 added below is a
  // duplicate.
  db.run(
      "insert into target (id) values (7); create table plain like target; alter table plain engine=MyISAM;"
      " insert into plain (id) values (7)");
  // A MyISAM table takes each row at its Update; an InnoDB table holds them until its Close.
  for (const auto& [table, refusedAt] : {std::pair{"`plain`", "Update 7"}, std::pair{"`target`", "Close"}}) {
    ado::Recordset rows;
    rows.Open(table, connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    std::vector<std::string> refused;
    // Runs one operation and notes its name if it throws, so refused tells where the failure came
    // out. 1062 is the server's number for a duplicate key.
    const auto step = [&](const std::string& name, auto&& operation) {
      try {
        operation();
      } catch (const ado::Error&) {
        EXPECT_EQ(connection.Errors().at(0).Number, ado::errc::ErrorsInCommand);
        EXPECT_EQ(connection.Errors()[0].NativeError, 1062);
        refused.push_back(name);
      }
    };
    for (int id : {6, 7, 8}) {
      rows.AddNew();
      rows.Fields()["id"].setValue(Variant::fromInt(id));
      step("Update " + std::to_string(id), [&] { rows.Update(); });
    }
    step("Close", [&] { rows.Close(); });
    EXPECT_THAT(refused, ElementsAre(refusedAt)) << table;
    EXPECT_EQ(rows.IsOpen(), refused[0] == "Close") << table << ": a refusal at Close leaves the record set open";
    // Closes the record set that the refusal left open; for the other table, already closed, a
    // second Close passes quietly.
    rows.Close();
    EXPECT_FALSE(rows.IsOpen());
  }
  // The 7 is the row from the start; 6 and 8 are stored despite the refusal between them.
  EXPECT_EQ(db.run("select group_concat(id order by id) from target; select group_concat(id order by id) from plain"),
            "6,7,8\n6,7,8\n");
}

TEST_F(MySqlUpdatableTest, ChunksAppendedToABlobArriveWhole) {
  ado::Bytes whole;
  // The pattern repeats after 256 bytes, of which 1000 is no multiple, so a chunk lost or out of
  // place shows.
  for (int i = 0; i < 2500; ++i) whole.push_back(static_cast<std::uint8_t>(i * 7));
  target.AddNew();
  // Appends pieces of 1000, 1000 and 500 bytes.
  for (std::size_t at = 0; at < whole.size(); at += 1000)
    target.Fields()["bl"].AppendChunk(
        ado::Bytes(whole.begin() + static_cast<std::ptrdiff_t>(at),
                   whole.begin() + static_cast<std::ptrdiff_t>(std::min(at + 1000, whole.size()))));
  target.Update();
  target.Close();
  target.Open("`target`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  ado::Recordset back = connection.Execute("select bl from target");
  EXPECT_EQ(back.Fields()[0].Value(), Variant::fromBytes(whole));
  target.AddNew();
  target.Fields()["bl"].AppendChunk(ado::Bytes(60000, 1));
  // The limit applies to the sum: 60000 fits, and 6000 more make 66000.
  EXPECT_THROW(target.Fields()["bl"].AppendChunk(ado::Bytes(6000, 2)), ado::Error) << "a blob holds 65535 bytes";
}

TEST_F(MySqlUpdatableTest, ATableOpenedForNewRowsIsNeverRead) {
  // This user may insert but not select, so a read of the table's rows during Open would be
  // refused by the server.
  db.run("create user 'writer'@'%' identified by 'w'; grant insert on `" + db.name() + "`.`target` to 'writer'@'%'");
  const auto& server = testsupport::mariaDb();
  ado::Connection writer = connect("Driver={MySql ODBC 3.51 Driver};Password=w;User ID=writer;Server=" + server.host +
                                   ";port=" + std::to_string(server.port) + ";option=16387;Database=" + db.name());
  ado::Recordset table;
  table.Open("`target`", writer, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
  // With nothing read, the record set stands at its end from the start.
  EXPECT_TRUE(table.IsEOF());
  table.AddNew();
  table.Fields()["v5"].setValue(Variant::fromText("w"));
  table.Update();
  table.Close();
  EXPECT_EQ(db.run("select v5 from target"), "w\n");
  db.run("drop user 'writer'@'%'");

  // Open still notices a table that does not exist; 1146 is the server's number for that.
  ado::Recordset missing;
  try {
    missing.Open("`nothing`", connection, ado::adOpenKeyset, ado::adLockOptimistic, ado::adCmdTable);
    FAIL();
  } catch (const ado::Error& e) {
    EXPECT_EQ(e.Number(), ado::errc::ErrorsInCommand);
    EXPECT_EQ(connection.Errors().at(0).NativeError, 1146);
  }
}

}  // namespace
