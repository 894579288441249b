// The MS SQL Server backend with the real FreeTDS driver, against the recorded SQL Server on a
// local port (what every MS SQL server answers alike is in MsSqlCounterpartsTest.cpp).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/MsSqlTypes.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/RecordedSqlServerWire.h"

namespace ado {
// Has to be in namespace ado, where GoogleTest looks for the printer of a Variant. Null is handled
// apart so that it is shown by name.
void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
}  // namespace ado

namespace {

using testing::ElementsAre;

class MsSqlBackendTest : public testing::Test {
 protected:
  // Opens the connection through the provider registered below, so the fixture must outlive what
  // it returns.
  ado::Connection connect(const std::string& connectionString) {
    ado::Connection connection;
    connection.setConnectionString(connectionString);
    connection.Open();
    return connection;
  }

  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
};

// Adds a recorded server and its TDS port. Members are built in the order they are declared, so
// the server must stay above the wire that is given it.
class MsSqlWireTest : public MsSqlBackendTest {
 protected:
  MsSqlWireTest() { server.database("Shop"); }

  testsupport::RecordedSqlServer server;
  testsupport::RecordedSqlServerWire wire{server};
};

// In a connection string a semicolon ends a value unless the value stands in braces, and within
// braces a closing brace is doubled while an opening one is not. So the password p;w{d}=x} is
// written {p;w{d}}=x}}}, whose last brace closes the value. The check is made on the login the
// server received, after both the backend and the driver have handled the string.
TEST_F(MsSqlWireTest, ValuesWithSeparatorsAndBracesReachTheServerUnchanged) {
  const std::string password = "p;w{d}=x}";
  server.addLogin({"u=s}er;", password, "Shop", true});
  connect("Provider=SQLOLEDB.1;Password={p;w{d}}=x}}};User ID={u=s}}er;};Data Source=127.0.0.1;port=" +
          std::to_string(wire.port()) + ";Database={Shop}");
  // The elements are read right below, so the count is asserted. It also shows that opening the
  // connection logged in just once.
  ASSERT_EQ(wire.logins().size(), 1u);
  EXPECT_EQ(wire.logins()[0].user, "u=s}er;");
  EXPECT_EQ(wire.logins()[0].password, password);
  EXPECT_EQ(wire.logins()[0].database, "Shop");
  EXPECT_EQ(wire.logins()[0].tdsVersion, 0x74000004u);
}

// The ADO number groups errors by kind, while the native number keeps the server's own. A
// duplicate key (2627) and a null in a NOT NULL column (515) therefore share one ADO number, and
// the native numbers tell them apart.
TEST_F(MsSqlWireTest, StatementErrorsCarryTheAdoNumberOfTheirSqlState) {
  server.database("Shop").table("t").column("id", "int not null").primaryKey("PK_t", {"id"}).row({1});
  ado::Connection connection = connect(wire.connectionString("Shop"));
  const struct {
    std::string statement;
    std::int32_t number;
    std::int32_t native;
  } cases[] = {
      {"INSERT INTO [t] ([id])  VALUES(1)", ado::errc::IntegrityViolation, 2627},
      {"INSERT INTO [t] ([id])  VALUES(NULL)", ado::errc::IntegrityViolation, 515},
      {"Create Table [t]([x] int)", ado::errc::ErrorsInCommand, 2714},
      {"drop table  [gone]", ado::errc::ErrorsInCommand, 3701},
      {"INSERT INTO [t] ([id])  VALUES(2, , 3)", ado::errc::ErrorsInCommand, 102},
  };
  for (const auto& c : cases) {
    // failureOf hands back the error that the statement throws. The same failure must then be
    // found in the connection's own list, which is what the following checks read.
    const ado::Error error = testsupport::failureOf([&] { connection.Execute(c.statement); });
    EXPECT_EQ(error.Number(), c.number) << c.statement;
    ASSERT_FALSE(connection.Errors().empty());
    EXPECT_EQ(connection.Errors()[0].NativeError, c.native) << c.statement;
    EXPECT_EQ(connection.Errors()[0].Number, c.number) << c.statement;
  }
  // Five statements have failed by now, yet one entry is left: each failure replaces the list
  // instead of adding to it.
  EXPECT_EQ(connection.Errors().size(), 1u);
  testsupport::failureOf([&] { connection.Execute("INSERT INTO [t] ([id])  VALUES(1)"); });
  // One failed statement can bring several messages. The cause comes first, and the notice after
  // it has the SQLSTATE 01000 of a warning but still takes the ADO number of the failure.
  EXPECT_THAT(
      connection.Errors(),
      ElementsAre(ado::ErrorEntry{ado::errc::IntegrityViolation, 2627,
                                  "Violation of PRIMARY KEY constraint 'PK_t'. Cannot insert duplicate key in "
                                  "object 'dbo.t'. The duplicate key value is (1).",
                                  "23000"},
                  ado::ErrorEntry{ado::errc::IntegrityViolation, 3621, "The statement has been terminated.", "01000"}));
}

// An open result keeps its connection busy, so the statements inside the loop have to travel over
// another one. The caller sees a single connection and must not lose its place in the rows.
TEST_F(MsSqlWireTest, ATablesRowsAreReadWhileOtherStatementsRunOnTheSameConnection) {
  auto source = server.database("Shop").table("source").column("id", "int");
  for (int i = 1; i <= 3; ++i) source.row({i});
  server.database("Shop").table("copy").column("id", "int identity").column("note", "varchar(10)");

  ado::Connection connection = connect(wire.connectionString("Shop"));
  ado::Recordset rows = connection.Execute("select * from [source]");
  for (; !rows.IsEOF(); rows.MoveNext()) {
    const std::string id = rows.Fields()[0].Value().toText();
    // The switch and the insert go in one batch because identity_insert is a setting of the server
    // session. Sent apart, they would depend on reaching the same session.
    connection.Execute("set identity_insert [copy] On;INSERT INTO [copy] ([id], [note])  VALUES(" + id + ", 'row " +
                       id + "')");
    connection.Execute("set identity_insert [copy] Off;");
  }
  EXPECT_EQ(server.table("Shop", "copy").rows.size(), 3u);
  EXPECT_EQ(server.table("Shop", "copy").rows[2][1], ado::Variant::fromText("row 3"));
  // Two logins for three rows show that the second connection is used again for later statements
  // and not opened anew for each.
  EXPECT_EQ(wire.logins().size(), 2u) << "the inserts take a second connection while the rows are read";
  connection.Close();
}

// The parameter tells whether the columns are nullable.
class MsSqlTypesOverTheWireTest : public MsSqlWireTest, public testing::WithParamInterface<bool> {};

// Nullable columns travel in the types' variable-length forms, NOT NULL ones in fixed forms.
TEST_P(MsSqlTypesOverTheWireTest, EveryTypeIsReadAsTheCatalogueReportsItWithTheRecordedValues) {
  const bool nullable = GetParam();
  // One column per line of the type table.
  const std::vector<std::pair<const char*, testsupport::Cell>> columns = {
      {"bit", true},
      {"tinyint", 200},
      {"smallint", -300},
      {"int", 2147483647},
      {"bigint", std::int64_t{-9007199254740993}},
      {"real", 1.5},
      {"float", 0.1},
      {"smallmoney", "-12.34"},
      {"money", "922337203685477.5807"},
      {"decimal(10,2)", "-12345678.91"},
      {"numeric(38,6)", "12345678901234567890123456789012.123456"},
      {"smalldatetime", "2001-02-03 04:05:00"},
      {"datetime", "2001-02-03 04:05:06.123"},
      {"char(5)", "ab"},
      {"varchar(40)", "Café"},
      {"varchar(max)", std::string(10000, 'x')},
      {"text", "long text"},
      {"nchar(3)", "ä"},
      {"nvarchar(40)", "Grüße ☃ 𝄞"},
      {"nvarchar(max)", "max ☃"},
      {"ntext", "ntext ☃"},
      {"xml", "<a>b</a>"},
      {"binary(4)", ado::Bytes{1, 2}},
      {"timestamp", nullptr},
      {"varbinary(10)", ado::Bytes{0, 255, 10}},
      {"varbinary(max)", ado::Bytes(9000, 7)},
      {"image", ado::Bytes{9, 8, 7}},
      {"uniqueidentifier", "6f9619ff-8b86-d011-b42d-00c04fc964ff"},
      {"sql_variant", "variant"},
      {"date", "2024-02-29"},
      {"time", "13:14:15.1234567"},
      {"datetime2", "2024-02-29 13:14:15.1234567"},
      {"datetimeoffset", "2024-02-29 13:14:15.1234567 +05:30"},
  };
  auto table = server.database("Shop").table("Types");
  std::vector<testsupport::Cell> values;
  std::vector<testsupport::Cell> nulls;
  for (const auto& [type, value] : columns) {
    std::string name = type;
    // Column names come from the types: decimal(10,2) becomes "decimal". The suffix keeps
    // varchar(max) apart from varchar(40), as both would otherwise be called "varchar". A type
    // without a parenthesis is taken whole, since substr accepts npos as the length.
    name = name.substr(0, name.find('('));
    if (std::string(type).find("(max)") != std::string::npos) name += "_max";
    table.column(name, std::string(type) + (nullable ? "" : " not null"));
    values.push_back(value);
    nulls.push_back(nullptr);
  }
  table.row(values);
  // The row of nulls is added only where the columns allow it, so the NOT NULL run reads a single
  // row.
  if (nullable) table.row(nulls);
  // The comparison uses the row as the server recorded it, not the values listed above, so a form
  // the server gives a value when storing it is part of the expectation.
  const testsupport::RecordedTable& recorded = server.table("Shop", "Types");

  ado::Connection connection = connect(wire.connectionString("Shop"));
  ado::Recordset rows = connection.Execute("select * from [Types]");
  ASSERT_EQ(rows.Fields().Count(), static_cast<int>(columns.size()));
  // The index and the recordset advance together. A recordset that ends early stops the test at
  // the ASSERT, and one with rows left over fails the check after the loop.
  for (std::size_t row = 0; row < recorded.rows.size(); ++row, rows.MoveNext()) {
    ASSERT_FALSE(rows.IsEOF());
    for (int i = 0; i < rows.Fields().Count(); ++i) {
      const ado::Field& field = rows.Fields()[i];
      // The expected name, type and size come from the function that describes a column for the
      // catalogue, so a query and the catalogue cannot disagree about a column without failing
      // here.
      const ado::Column expected = odbc::msSqlCatalogColumn(recorded.columns[static_cast<std::size_t>(i)].system);
      EXPECT_EQ(field.Name(), expected.Name);
      EXPECT_EQ(field.Type(), expected.Type) << expected.Name;
      EXPECT_EQ(field.DefinedSize(), expected.DefinedSize) << expected.Name;
      EXPECT_EQ(field.Value(), recorded.rows[row][static_cast<std::size_t>(i)]) << expected.Name << " row " << row;
    }
  }
  EXPECT_TRUE(rows.IsEOF());
}

// Runs the test for false and then true, and names the runs so that a failure tells which form of
// the columns broke.
INSTANTIATE_TEST_SUITE_P(Nullability, MsSqlTypesOverTheWireTest, testing::Bool(),
                         [](const auto& test) { return test.param ? "Nullable" : "NotNull"; });

}  // namespace
