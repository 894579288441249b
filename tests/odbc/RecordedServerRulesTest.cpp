// The recorded SQL Server follows SQL Server's documented rules where a double is easily more
// lenient: filtered indexes, foreign keys over existing rows, calendar dates, big identities,
// subnormal floats, line continuations, collations and the literal forms the engine writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Connection.h"
#include "tests/support/RecordedSqlServer.h"

namespace {

using testing::ElementsAre;

// Each test gets its own server with an empty Shop database and an open connection to it, so
// tables and session settings do not leak between tests.
class RecordedServerRulesTest : public testing::Test {
 protected:
  RecordedServerRulesTest() {
    server.database("Shop");
    connection.setConnectionString(server.connectionString("Shop"));
    connection.Open();
  }

  // The native number of the first error of the batch; 0 when it ran.
  std::int32_t run(const std::string& batch) {
    try {
      connection.Execute(batch);
      return 0;
    } catch (const ado::Error&) {
      // A failure that carries no provider error gives -1, so it can't be mistaken for success or
      // for a native number.
      return connection.Errors().empty() ? -1 : connection.Errors()[0].NativeError;
    }
  }

  // Reads the server's stored rows directly, past the connection, so a test sees what was kept and
  // not what a select would make of it.
  const std::vector<std::vector<ado::Variant>>& rows(const std::string& table) {
    return server.table("Shop", table).rows;
  }

  // Declaration order matters: the provider comes from the server and the connection opens through
  // the provider, and destruction runs the other way round.
  testsupport::RecordedSqlServer server;
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  ado::Connection connection;
};

TEST_F(RecordedServerRulesTest, AFilteredUniqueIndexLetsRowsOutsideItsFilterRepeat) {
  ASSERT_EQ(run("Create Table [t]([id] int NOT NULL, [code] nvarchar(5) NULL, [other] int NULL)"), 0);
  // Both rows leave code and other NULL, so they lie outside the filter and the index can be built
  // over them.
  ASSERT_EQ(run("INSERT INTO [t] ([id], [code]) VALUES(1, NULL), (2, NULL)"), 0);
  ASSERT_EQ(run("create unique index [u] on [t] ([code], [other]) where [code] is not null and [other] is not null"),
            0);
  // The filter is kept in a normal form, with brackets, capitals and outer parentheses, and not as
  // it was typed.
  EXPECT_EQ(server.table("Shop", "t").indexes.at(0).filter, "([code] IS NOT NULL AND [other] IS NOT NULL)");
  // Rows 3 and 4 repeat the code but have no other value, so the filter leaves them out. Row 5 is
  // the first inside it, and row 6 collides with that one because A and a are equal under the
  // default collation.
  EXPECT_EQ(run("INSERT INTO [t] ([id], [code], [other]) VALUES(3, N'a', NULL), (4, N'a', NULL)"), 0);
  EXPECT_EQ(run("INSERT INTO [t] ([id], [code], [other]) VALUES(5, N'a', 1)"), 0);
  EXPECT_EQ(run("INSERT INTO [t] ([id], [code], [other]) VALUES(6, N'A', 1)"), 2601);
  EXPECT_EQ(run("create unique index [v] on [t] ([code]) where [code] is not null"), 1505)
      << "the filtered rows still hold 'a' three times";
  // Only the filter's comparison differs from the statement before, and it is refused as a syntax
  // error, 102, before any rows are looked at.
  EXPECT_EQ(run("create unique index [w] on [t] ([code]) where [code] > 1"), 102);
}

TEST_F(RecordedServerRulesTest, AForeignKeyOverChildRowsWithoutParentsIsRefused) {
  ASSERT_EQ(run("Create Table [p]([id] int NOT NULL PRIMARY KEY);Create Table [c]([id] int NOT NULL, [p] int NULL)"),
            0);
  // Child 1 has its parent, child 2 has a NULL key and child 3 points at 7, which does not exist,
  // so one row alone stands in the way of the constraint.
  ASSERT_EQ(run("INSERT INTO [p] ([id]) VALUES(1);INSERT INTO [c] ([id], [p]) VALUES(1, 1), (2, NULL), (3, 7)"), 0);
  const std::string add = "Alter Table [c] add CONSTRAINT [FK_c] Foreign Key ([p]) References [p] ([id])";
  EXPECT_EQ(run(add), 547);
  EXPECT_EQ(connection.Errors().at(0).Description,
            "The ALTER TABLE statement conflicted with the FOREIGN KEY constraint \"FK_c\". The conflict occurred in "
            "database \"Shop\", table \"dbo.p\", column 'id'.");
  // A refused constraint must leave nothing behind, otherwise the second attempt would meet a
  // half-added key.
  EXPECT_TRUE(server.table("Shop", "c").foreignKeys.empty());
  ASSERT_EQ(run("INSERT INTO [p] ([id]) VALUES(7)"), 0);
  EXPECT_EQ(run(add), 0) << "NULL keys need no parent";
}

TEST_F(RecordedServerRulesTest, DatesAreDaysOfTheCalendarInEveryForm) {
  ASSERT_EQ(run("Create Table [d]([dt] datetime NULL, [d2] datetime2(3) NULL, [t] time(2) NULL, [d] date NULL)"), 0);
  // Expected numbers depend on the column's type: a bad date gives 242 for datetime and 241 for
  // date and datetime2. 2005-02-29 fails because 2005 is no leap year, while 2004-02-29 is
  // accepted.
  const struct {
    std::string values;
    std::int32_t native;
  } cases[] = {
      {"'2005-00-00', NULL, NULL, NULL", 242},
      {"'2005-03-00', NULL, NULL, NULL", 242},
      {"'2005-02-29', NULL, NULL, NULL", 242},
      {"NULL, NULL, NULL, '2005-03-00'", 241},
      {"NULL, '2005-13-01', NULL, NULL", 241},
      {"'2005-03-04T05:06:07.123', '2005-03-04T05:06:07.1234', '05:06:07.129', '2004-02-29'", 0},
      {"'20050304 05:06:07.123', '20050304', NULL, '20050304'", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(run("INSERT INTO [d] VALUES(" + c.values + ")"), c.native) << c.values;
  // Five of the seven inserts fail and must store nothing, so the indexes below refer to the two
  // good ones.
  ASSERT_EQ(rows("d").size(), 2u);
  EXPECT_EQ(rows("d")[0][0], ado::Variant::fromDateTime(ado::DateTime{2005, 3, 4, 5, 6, 7, 123000000}));
  EXPECT_EQ(rows("d")[0][1], ado::Variant::fromText("2005-03-04 05:06:07.123"));
  EXPECT_EQ(rows("d")[0][2], ado::Variant::fromText("05:06:07.12"));
  // The dashed form with a T and the compact form with a blank name the same instant, so both must
  // be stored alike.
  EXPECT_EQ(rows("d")[1][0], rows("d")[0][0]);
  EXPECT_EQ(rows("d")[1][3], ado::Variant::fromText("2005-03-04"));
}

TEST_F(RecordedServerRulesTest, NumbersAtTheEdgesOfTheirTypesAreStored) {
  // numeric(20,0) is needed for the identity: 18446744073709551614 is one below the largest
  // unsigned 64-bit number and far beyond a signed one.
  ASSERT_EQ(run("Create Table [n]([id] numeric(20,0) identity NOT NULL, [f] float NULL, [r] real NULL)"), 0);
  EXPECT_EQ(run("set identity_insert [n] On;INSERT INTO [n] ([id], [f]) VALUES(18446744073709551614, 5e-324);"
                "set identity_insert [n] Off"),
            0);
  // This is the smallest normal double, given as text; 5e-324 above is the smallest subnormal.
  // Both must be kept and not rounded to zero, while 1e400 exceeds the type and is refused.
  EXPECT_EQ(run("INSERT INTO [n] ([f]) VALUES('2.2250738585072014e-308')"), 0);
  EXPECT_EQ(run("INSERT INTO [n] ([f]) VALUES('1e400')"), 8114);
  ASSERT_EQ(rows("n").size(), 2u);
  EXPECT_EQ(rows("n")[0][0], ado::Variant::fromDecimal("18446744073709551614"));
  // Exact comparison is intended, since any loss on the way would turn this value into zero or a
  // neighbour.
  EXPECT_EQ(rows("n")[0][1].toDouble(), 5e-324);
  EXPECT_EQ(rows("n")[1][1].toDouble(), 2.2250738585072014e-308);
}

TEST_F(RecordedServerRulesTest, TextLiteralsAreReadAsTheServerReadsThem) {
  ASSERT_EQ(run("Create Table [s]([v] nvarchar(max) NULL, [a] varchar(20) NULL)"), 0);
  // A backslash directly before a line break joins the lines, and elsewhere it is an ordinary
  // character. A literal without the N prefix loses what its code page lacks, so the snowman in it
  // turns into a question mark even when it is joined to an N literal and stored in a wide column.
  const struct {
    std::string values;
    std::string wide;
    std::string narrow;
  } cases[] = {
      {"N'one\\\ntwo', 'a\\\r\nb'", "onetwo", "ab"},
      {"N'back\\slash\\', 'x\\ y'", "back\\slash\\", "x\\ y"},
      {"N'☃' + N'\\\n' + N'x', 'é' + '☃'", "☃x", "é?"},
      {"N'a' + 'é☃', NULL", "aé?", ""},
      {"CAST(N'☃ ' + N'b' AS nvarchar(max)), CONVERT(varchar(20), 'c')", "☃ b", "c"},
      {"CONVERT(nvarchar(max), N'd', 0), CAST('e' AS varchar(20))", "d", "e"},
      {"N'line' + NCHAR(13) + NCHAR(10) + NCHAR(9731), 'tab' + CHAR(9) + CHAR(128)", "line\r\n☃", "tab\t€"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(run("INSERT INTO [s] VALUES(" + c.values + ")"), 0) << c.values;
    const auto& row = rows("s").back();
    EXPECT_EQ(row[0], ado::Variant::fromText(c.wide)) << c.values;
    // NULL counts as empty text here, which lets the one case without a narrow value share the
    // table.
    EXPECT_EQ(row[1].isNull() ? std::string() : row[1].toText(), c.narrow) << c.values;
  }
  // Text joined to a number is not among the accepted literal forms and is refused as a syntax
  // error.
  EXPECT_EQ(run("INSERT INTO [s] VALUES(N'a' + 1, NULL)"), 102);
}

TEST_F(RecordedServerRulesTest, ACaseSensitiveCollationTellsKeysOfAnotherCaseApart) {
  // Three collations sit side by side: cs tells case apart, bin compares code points, and ci takes
  // the database's default, which ignores case.
  ASSERT_EQ(run("Create Table [k]([cs] nvarchar(10) COLLATE Latin1_General_100_CS_AS NOT NULL, "
                "[bin] varchar(10) COLLATE Latin1_General_100_BIN2 NULL, [ci] nvarchar(10) NULL)"),
            0);
  EXPECT_THAT(server.table("Shop", "k").columns.at(0).system.collation, "Latin1_General_100_CS_AS");
  ASSERT_EQ(run("alter table [k] add primary key ([cs]);create unique index [ub] on [k] ([bin]);"
                "create unique index [uc] on [k] ([ci])"),
            0);
  EXPECT_EQ(run("INSERT INTO [k] VALUES(N'a', 'a', N'a')"), 0);
  // A passes beside a in the first two columns. The third must get a new letter, because there the
  // two would be equal.
  EXPECT_EQ(run("INSERT INTO [k] VALUES(N'A', 'A', N'b')"), 0);
  EXPECT_EQ(run("INSERT INTO [k] VALUES(N'a ', 'c', N'c')"), 2627) << "trailing blanks do not count";
  // The number names the index that was hit: 2627 for the primary key, 2601 for a unique index.
  // Here cs and ci are new and bin repeats a.
  EXPECT_EQ(run("INSERT INTO [k] VALUES(N'b', 'a', N'd')"), 2601);
  // The c in bin is free because the earlier row with it was refused; the clash is the A in ci
  // with the a of the first row.
  EXPECT_EQ(run("INSERT INTO [k] VALUES(N'c', 'c', N'A')"), 2601);
  EXPECT_THAT(rows("k").size(), 2u);
}

}  // namespace
