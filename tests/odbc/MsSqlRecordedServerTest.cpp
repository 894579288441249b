// The recorded SQL Server, seen through the ADO layer as the engine sees it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "tests/support/RecordedSqlServer.h"

namespace {

using testing::ElementsAre;

// Reads from the current row to the end and leaves the recordset there, so a second call on it
// gives no rows. An empty recordset gives an empty list.
std::vector<std::vector<ado::Variant>> rowsOf(ado::Recordset& recordset) {
  std::vector<std::vector<ado::Variant>> rows;
  for (; !recordset.IsEOF(); recordset.MoveNext()) {
    std::vector<ado::Variant> row;
    // Every value of a row is read before MoveNext, because the fields show only the current row.
    for (int i = 0; i < recordset.Fields().Count(); ++i) row.push_back(recordset.Fields()[i].Value());
    rows.push_back(std::move(row));
  }
  return rows;
}

// Holds a recorded server and registers it as the provider, so that a test's connections go
// through the ordinary ADO classes. Derived fixtures fill the server in their constructors, and
// the tests then look at both sides: what ADO returns and what the server has stored and logged.
class RecordedSqlServerTest : public testing::Test {
 protected:
  ado::Connection connect(std::string_view database = "Shop") {
    ado::Connection connection;
    // The server writes the string itself, so its host, port and login are ones it accepts.
    connection.setConnectionString(server.connectionString(database));
    connection.Open();
    return connection;
  }

  // Declared before the provider made from it, so the provider is unregistered before the server
  // is destroyed.
  testsupport::RecordedSqlServer server;
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
};

// ----- As a source -----

class RecordedSourceTest : public RecordedSqlServerTest {
 protected:
  // The base's server already exists when this body runs. In the chain each column, key, index and
  // row belongs to the table named last, and a row's values follow the order of its columns.
  // Customers comes first because FK_customer refers to it. The name "Order Details]" has a blank
  // and a bracket to test quoting, and the defaults are given in the form the server stores, such
  // as ((0)).
  RecordedSourceTest() {
    server.database("Shop")
        .table("Customers")
        .column("id", "int not null")
        .column("name", "nvarchar(40) not null", "('abc')")
        .primaryKey("PK_Customers", {"id"})
        .row({7, "Ann"})
        .table("Order Details]")
        .column("line", "int identity")
        .column("customer", "int")
        .column("price", "decimal(10,2)", "((0))")
        .column("added", "datetime", "(getdate())")
        .column("ref", "uniqueidentifier")
        .column("note", "varchar(max)")
        .primaryKey("PK_Lines", {"line"})
        .index("IX_price", {"price"})
        .uniqueIndex("IX_ref", {"ref"})
        .foreignKey("FK_customer", {"customer"}, "Customers", {"id"}, ado::adRICascade, ado::adRISetNull)
        .row({1, 7, "12.5", "2001-02-03 04:05:06", "6f9619ff-8b86-d011-b42d-00c04fc964ff", "first"})
        .row({2, nullptr, 3, nullptr, nullptr, nullptr})
        .view("Totals")
        .column("total", "money");
  }
};

TEST_F(RecordedSourceTest, ATableReadBackThroughRecordsetAndCatalogEqualsItsFixture) {
  ado::Connection connection = connect();
  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  const ado::TableList& tables = catalog.Tables();
  // Asserted, because the lines below read items 0 to 2.
  ASSERT_EQ(tables.Count(), 3);
  EXPECT_EQ(tables.Item(0).Name(), "Customers");
  EXPECT_EQ(tables.Item(1).Name(), "Order Details]");
  // A view is listed along with the tables and is told apart by its type.
  EXPECT_EQ(tables.Item(2).Type(), "VIEW");

  // Found despite the different case. The catalogue takes the plain name, so the bracket is not
  // doubled as it is in SQL text.
  const ado::Table& lines = tables.Item("order details]");
  // After name and type come size, precision, scale and attributes: decimal(10,2) takes 9 bytes
  // with precision 10 and scale 2. The identity column is not nullable although the fixture does
  // not say so. varchar(max) is the only column here that is not fixed and the only one with a
  // collation.
  EXPECT_THAT(lines.Columns(),
              ElementsAre(ado::Column{"line", ado::adInteger, 4, 10, 0, ado::adColFixed},
                          ado::Column{"customer", ado::adInteger, 4, 10, 0, ado::adColFixed | ado::adColNullable},
                          ado::Column{"price", ado::adNumeric, 9, 10, 2, ado::adColFixed | ado::adColNullable},
                          ado::Column{"added", ado::adDBTimeStamp, 8, 23, 3, ado::adColFixed | ado::adColNullable},
                          ado::Column{"ref", ado::adGUID, 16, 0, 0, ado::adColFixed | ado::adColNullable},
                          ado::Column{"note", ado::adLongVarChar, 2147483647, 0, 0, ado::adColNullable,
                                      "SQL_Latin1_General_CP1_CI_AS"}));
  // The unique index comes before the plain one, although the fixture adds IX_price before IX_ref.
  EXPECT_THAT(lines.Indexes(),
              ElementsAre(ado::Index{"PK_Lines", true, true, {{"line"}}}, ado::Index{"IX_ref", false, true, {{"ref"}}},
                          ado::Index{"IX_price", false, false, {{"price"}}}));
  // The primary key is a key of the table too, with no related table, no rules and an empty
  // related column.
  EXPECT_THAT(
      lines.Keys(),
      ElementsAre(
          ado::Key{
              "FK_customer", ado::adKeyForeign, "Customers", ado::adRICascade, ado::adRISetNull, {{"customer", "id"}}},
          ado::Key{"PK_Lines", ado::adKeyPrimary, "", ado::adRINone, ado::adRINone, {{"line", ""}}}));

  // In "[Order Details]]]" the first two closing brackets stand for the one in the name, and the
  // third ends the name.
  ado::Recordset count = connection.Execute("select count(*) as Rows_No from [Order Details]]]");
  EXPECT_EQ(count.Fields()["Rows_No"].Value(), ado::Variant::fromInt(2));

  ado::Recordset rows = connection.Execute("select * from [Order Details]]]");
  // The values of this column arrive as text, so the field's type is what marks it as a GUID.
  EXPECT_EQ(rows.Fields()[4].Type(), ado::adGUID);
  const ado::Variant null = ado::Variant::null();
  // The fixture's loose values come back in the column's form: "12.5" as 12.50 and 3 as 3.00
  // because of scale 2, the date text as a date, and the GUID in capitals and braces. nullptr
  // becomes null for each type.
  EXPECT_THAT(
      rowsOf(rows),
      ElementsAre(ElementsAre(ado::Variant::fromInt(1), ado::Variant::fromInt(7), ado::Variant::fromDecimal("12.50"),
                              ado::Variant::fromDateTime({2001, 2, 3, 4, 5, 6}),
                              ado::Variant::fromText("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"),
                              ado::Variant::fromText("first")),
                  ElementsAre(ado::Variant::fromInt(2), null, ado::Variant::fromDecimal("3.00"), null, null, null)));
}

TEST_F(RecordedSourceTest, TheColumnsRowsetGivesDefaultsAsStoredAndMatchesNamesIgnoringCase) {
  ado::Connection connection = connect();
  // Asks for one column and returns three facts about it: whether it has a default, its ADO type
  // and the default's text. The field names are given in lower case, so they are matched without
  // regard to case as well.
  const auto column = [&](const char* table, const char* name) {
    ado::Recordset schema = connection.OpenSchema(
        ado::adSchemaColumns,
        {ado::Variant(), ado::Variant(), ado::Variant::fromText(table), ado::Variant::fromText(name)});
    // Without a row the values below would be read past the end, so the lookup itself is checked
    // first.
    EXPECT_FALSE(schema.IsEOF()) << name;
    return std::tuple(schema.Fields()["column_hasdefault"].Value(), schema.Fields()["data_type"].Value(),
                      schema.Fields()["column_default"].Value());
  };
  // Table and column are both in capitals, unlike the fixture. The name goes in as a plain value,
  // so its bracket is not doubled.
  EXPECT_EQ(
      column("ORDER DETAILS]", "PRICE"),
      std::tuple(ado::Variant::fromBool(true), ado::Variant::fromInt(ado::adNumeric), ado::Variant::fromText("((0))")));
  // The expression is handed over as text and not evaluated, so the engine can copy the default
  // itself.
  EXPECT_EQ(column("Order Details]", "added"),
            std::tuple(ado::Variant::fromBool(true), ado::Variant::fromInt(ado::adDBTimeStamp),
                       ado::Variant::fromText("(getdate())")));
  EXPECT_EQ(column("customers", "name"),
            std::tuple(ado::Variant::fromBool(true), ado::Variant::fromInt(ado::adVarWChar),
                       ado::Variant::fromText("('abc')")));
  // No default shows twice: the flag is false and the text is null.
  EXPECT_EQ(column("Customers", "id"),
            std::tuple(ado::Variant::fromBool(false), ado::Variant::fromInt(ado::adInteger), ado::Variant::null()));
}

// ----- Connecting (a closed port, a wrong password, a missing database: MsSqlCounterpartsTest.cpp) -----

struct ConnectCase {
  const char* what;
  // Prepares the server before the connect, for cases that a connection string alone cannot cause.
  std::function<void(testsupport::RecordedSqlServer&)> setUp;
  std::string connectionString;
  // The number the engine must find behind the general record.
  std::int32_t nativeAtIndex1;
};

// Shows the case's name in GoogleTest's output instead of the struct's bytes.
void PrintTo(const ConnectCase& c, std::ostream* os) {
  *os << c.what;
}

// Does not use the fixture above, because each case prepares its own server before connecting.
class RecordedConnectTest : public testing::TestWithParam<ConnectCase> {};

TEST_P(RecordedConnectTest, AFailedConnectPutsTheServersNumberAtIndexOne) {
  testsupport::RecordedSqlServer server;
  server.database("Shop");
  // Runs before Open, so that a changed trust setting or a scripted failure is in place when the
  // connect arrives.
  GetParam().setUp(server);
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  ado::Connection connection;
  connection.setConnectionString(GetParam().connectionString);
  const ado::Error error = testsupport::failureOf([&] { connection.Open(); });
  EXPECT_EQ(error.Number(), ado::errc::Unspecified);
  // The next lines read index 1, so a shorter list has to stop the test.
  ASSERT_GE(connection.Errors().size(), 2u);
  EXPECT_EQ(connection.Errors()[1].NativeError, GetParam().nativeAtIndex1);
  EXPECT_EQ(connection.Errors()[1].Number, ado::errc::Unspecified);
  // The exception carries the reason, not the general record that stands at index 0.
  EXPECT_EQ(error.Description(), connection.Errors()[1].Description);
  // A failed connect must not be counted as an open one.
  EXPECT_EQ(server.openConnections(), 0);
}

// For cases where the connection string alone causes the failure. It has to be a real function,
// since calling an empty std::function throws.
const auto nothing = [](testsupport::RecordedSqlServer&) {};

// The first two cases fail because of the string: dbhost is not the recorded server's host and bob
// is not one of its logins. The third has a correct string, but the server is told to refuse
// Windows logins.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordedConnectTest,
    testing::Values(ConnectCase{"another host", nothing,
                                "Provider=SQLOLEDB.1;Password=;User ID=sa;Data Source=dbhost;port=1433", 17},
                    ConnectCase{"unknown login", nothing,
                                "Provider=SQLOLEDB.1;Password=;User ID=bob;Data Source=localhost;port=1433", 18456},
                    ConnectCase{"untrusted Windows login", [](auto& s) { s.setTrustsWindowsLogins(false); },
                                "Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=localhost;port=1433", 18452},
                    ConnectCase{
                        "scripted",
                        [](auto& s) {
                          // Tied to connecting and not to a statement, so it strikes although the
                          // host, login and database of this case are all valid. Its number has to
                          // reach index 1 like the server's own.
                          s.fail({"", ado::errc::Unspecified, 233, "No process is on the other end.", "08S01",
                                  testsupport::ScriptedFailure::On::Connect});
                        },
                        "Provider=SQLOLEDB.1;Password=;User ID=sa;Data Source=localhost;port=1433;Database=Shop", 233}),
    [](const auto& test) {
      std::string name = test.param.what;
      // Test names may hold only letters, digits and underscores, so "another host" becomes
      // another_host. The cast is needed because isalnum is undefined for negative char values.
      for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
      return name;
    });

TEST(RecordedConnect, WindowsLoginsAndOtherLoginsOpenTheirDatabase) {
  testsupport::RecordedSqlServer server;
  server.database("Shop").table("t").column("c", "int");
  // The password contains the characters that separate and enclose items in a connection string.
  // Shop is the login's own database, used when the string names none.
  server.addLogin({"reader", "s;e}c=r{et", "Shop", false});
  ado::provider::ScopedProvider use{"SQLOLEDB.1", server.provider()};
  // The first string spells host and database in another case. The second writes the password in
  // braces with "}}" for its "}", so it is read as s;e}c=r{et, and it names no database.
  for (const char* text :
       {"Provider=SQLOLEDB.1;Integrated Security=SSPI;Server=LOCALHOST;port=1433;Database=shop",
        "Provider=SQLOLEDB.1;Password={s;e}}c=r{et};User ID=reader;Data Source=localhost;port=1433"}) {
    ado::Connection connection;
    connection.setConnectionString(text);
    connection.Open();
    // The log records statements, so each connection runs one to show which database it is in.
    connection.Execute("select * from [t]");
  }
  // The string said "shop"; the log gives the database's own spelling.
  EXPECT_EQ(server.log().at(0).database, "Shop");
  // No database was named in this string, so Shop comes from the login.
  EXPECT_EQ(server.log().at(1).database, "Shop");
  // Counts connections made, whether or not they are still open.
  EXPECT_EQ(server.connectionsOpened(), 2);
}

// ----- As a destination -----

class RecordedDestinationTest : public RecordedSqlServerTest {
 protected:
  // An empty database: the tests create their tables through SQL, as the engine does with a
  // destination.
  RecordedDestinationTest() { server.database("Shop"); }

  // Runs a statement and gives back the Errors list it left (empty when it succeeded).
  ado::ErrorList run(ado::Connection& connection, const std::string& statement) {
    try {
      connection.Execute(statement);
      return {};
    } catch (const ado::Error& error) {
      // The thrown error and the first entry of the list describe the same failure, so their
      // numbers must agree.
      EXPECT_EQ(error.Number(), connection.Errors().at(0).Number);
      return connection.Errors();
    }
  }
};

// The parts of an entry that the tests compare. The SQLSTATE is left out.
struct Refusal {
  std::int32_t number;
  std::int32_t native;
  std::string description;
};

// Keeps the order and number of the entries, so ElementsAre on the result also checks that no
// further error was reported.
std::vector<Refusal> refusals(const ado::ErrorList& errors) {
  std::vector<Refusal> result;
  for (const auto& e : errors) result.push_back({e.Number, e.NativeError, e.Description});
  return result;
}

// Templated parameters let the description be a literal or a std::string put together in the test.
MATCHER_P3(IsRefusal, number, native, description, "") {
  return arg.number == number && arg.native == native && arg.description == description;
}

TEST_F(RecordedDestinationTest, DefinitionsAreRefusedWithTheServersNumbers) {
  ado::Connection connection = connect();
  const auto inCommand = ado::errc::ErrorsInCommand;
  // This first statement succeeds and makes the table the later ones run into. The doubled quote
  // in the default is SQL's way of writing one quote.
  EXPECT_TRUE(
      run(connection, "Create Table [t]([id] BigInt NOT NULL Identity, [name] varchar(50) NULL Default 'it''s')")
          .empty());
  // Names are compared without regard to case, so T collides with t; the message repeats the name
  // as the statement wrote it.
  EXPECT_THAT(refusals(run(connection, "Create Table [T]([x] int)")),
              ElementsAre(IsRefusal(inCommand, 2714, "There is already an object named 'T' in the database.")));
  EXPECT_THAT(
      refusals(run(connection, "drop table  [gone]")),
      ElementsAre(IsRefusal(inCommand, 3701,
                            "Cannot drop the table 'gone', because it does not exist or you do not have permission.")));
  // The same rule holds for databases: shop is taken because Shop exists.
  EXPECT_THAT(
      refusals(run(connection, "Create Database [shop]")),
      ElementsAre(IsRefusal(inCommand, 1801, "Database 'shop' already exists. Choose a different database name.")));
  // The type is missing between the name and NOT NULL, as the two blanks show. The server has a
  // number of its own for this and does not report plain bad syntax.
  EXPECT_THAT(refusals(run(connection, "Create Table [u]([a]  NOT NULL)")),
              ElementsAre(IsRefusal(inCommand, 173, "The definition for column 'a' must include a data type.")));
  // 9000 is over the 8000 that a sized varchar can hold. Neither this refusal nor the one before
  // leaves a table behind, or the create of u further down would fail with 2714.
  EXPECT_THAT(refusals(run(connection, "Create Table [u]([a] varchar(9000) NULL)")),
              ElementsAre(IsRefusal(
                  inCommand, 131,
                  "The size (9000) given to the column 'a' exceeds the maximum allowed for any data type (8000).")));
  // Table t exists, so the server gets as far as checking the columns and refuses the unknown one.
  EXPECT_THAT(
      refusals(run(connection, "Create index [ix] on [t]([nothing])")),
      ElementsAre(IsRefusal(inCommand, 1911, "Column name 'nothing' does not exist in the target table or view.")));
  // The table is created first, and then the index fails because a text column cannot be a key.
  // Only the index is reported.
  EXPECT_THAT(refusals(run(connection, "Create Table [u]([a] text NULL);Create index [ix] on [u]([a])")),
              ElementsAre(IsRefusal(
                  inCommand, 1919,
                  "Column 'a' in table 'dbo.u' is of a type that is invalid for use as a key column in an index.")));

  // What was made reaches the catalogue as any fixture does.
  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  // NOT NULL shows as the missing nullable attribute on id, and varchar(50) as size 50 without the
  // fixed attribute.
  EXPECT_THAT(
      catalog.Tables().Item("t").Columns(),
      ElementsAre(ado::Column{"id", ado::adBigInt, 8, 19, 0, ado::adColFixed},
                  ado::Column{"name", ado::adVarChar, 50, 0, 0, ado::adColNullable, "SQL_Latin1_General_CP1_CI_AS"}));
  // The default is stored as it was written, with its doubled quote, inside one pair of
  // parentheses.
  EXPECT_EQ(server.table("Shop", "t").columns.at(1).defaultText, "('it''s')");
  EXPECT_TRUE(server.hasDatabase("Shop"));
  // One entry for each of the eight calls of run. The batch with two statements counts once, and
  // reading the catalogue adds none.
  EXPECT_EQ(server.log().size(), 8u);
  // Entry 1 is the refused second create; failed statements are logged too.
  EXPECT_TRUE(server.log().at(1).failed);
}

TEST_F(RecordedDestinationTest, IdentityInsertionBatchesInsertTheSourcesKeys) {
  ado::Connection connection = connect();
  run(connection, "Create Table [t]([id] BigInt NOT NULL Identity, [name] varchar(10) NULL)");
  // The switch takes effect within the batch, so the insert right after it may give the id.
  EXPECT_TRUE(run(connection, "set identity_insert [t] On;INSERT INTO [t] ([id], [name])  VALUES(5, 'x')").empty());
  EXPECT_TRUE(run(connection, "set identity_insert [t] Off;").empty());
  EXPECT_TRUE(run(connection, "INSERT INTO [t] ([name])  VALUES('next')").empty());
  // Read from the server's own storage, not through ADO. The explicit 5 moved the counter, so the
  // next row got 6.
  EXPECT_THAT(server.table("Shop", "t").rows,
              ElementsAre(ElementsAre(ado::Variant::fromInt(5), ado::Variant::fromText("x")),
                          ElementsAre(ado::Variant::fromInt(6), ado::Variant::fromText("next"))));

  // The switch is off again, so an explicit id is refused, and with the ADO number of an integrity
  // violation.
  EXPECT_THAT(
      refusals(run(connection, "INSERT INTO [t] ([id], [name])  VALUES(9, 'y')")),
      ElementsAre(IsRefusal(
          ado::errc::IntegrityViolation, 544,
          "Cannot insert explicit value for identity column in table 't' when IDENTITY_INSERT is set to OFF.")));

  // Left on for one table, identity insertion cannot be switched on for another.
  run(connection, "Create Table [u]([id] int NOT NULL Identity)");
  // Sent alone, to show that the setting outlasts its batch and stays with the connection.
  run(connection, "set identity_insert [t] On;");
  // The refused switch does not end the batch. The insert still runs, and as identity insertion is
  // still off for u, it fails as well. Each error keeps its own ADO number, so the list mixes the
  // two.
  EXPECT_THAT(
      refusals(run(connection, "set identity_insert [u] On;INSERT INTO [u] ([id])  VALUES(1)")),
      ElementsAre(
          IsRefusal(
              ado::errc::ErrorsInCommand, 8107,
              "IDENTITY_INSERT is already ON for table 'Shop.dbo.t'. Cannot perform SET operation for table 'u'."),
          IsRefusal(
              ado::errc::IntegrityViolation, 544,
              "Cannot insert explicit value for identity column in table 'u' when IDENTITY_INSERT is set to OFF.")));
}

TEST_F(RecordedDestinationTest, RowsAreCheckedAgainstKeysAndEveryErrorOfABatchIsReported) {
  ado::Connection connection = connect();
  run(connection, "Create Table [p]([id] int NOT NULL, [name] nvarchar(5) NULL)");
  // No name is given for the key, so the server makes one up.
  run(connection, "alter table [p] add primary key ([id])");
  // The generated name is part of the message expected below, so it is read from the server and
  // not written out here.
  const std::string primaryKey = server.table("Shop", "p").indexes.at(0).name;

  // The first insert succeeds, the second repeats key 1 and the third has no key. A failed insert
  // ends only itself, so the third still runs and both failures are reported. Each is followed by
  // 3621, which is information and takes the ADO number of the error before it.
  EXPECT_THAT(
      refusals(run(connection,
                   "INSERT INTO [p] ([id], [name])  VALUES(1, 'a');INSERT INTO [p] ([id], [name])  VALUES(1, 'b');"
                   "INSERT INTO [p] ([id], [name])  VALUES(NULL, 'c')")),
      ElementsAre(IsRefusal(ado::errc::IntegrityViolation, 2627,
                            "Violation of PRIMARY KEY constraint '" + primaryKey +
                                "'. Cannot insert duplicate key in object 'dbo.p'. The duplicate key value is (1)."),
                  IsRefusal(ado::errc::IntegrityViolation, 3621, "The statement has been terminated."),
                  IsRefusal(ado::errc::IntegrityViolation, 515,
                            "Cannot insert the value NULL into column 'id', table 'Shop.dbo.p'; column does not allow "
                            "nulls. INSERT fails."),
                  IsRefusal(ado::errc::IntegrityViolation, 3621, "The statement has been terminated.")));
  // Only the row (1, 'a') was stored.
  EXPECT_EQ(server.table("Shop", "p").rows.size(), 1u);

  // A batch the server cannot read runs no statement of it.
  EXPECT_THAT(
      refusals(run(connection,
                   "INSERT INTO [p] ([id], [name])  VALUES(2, 'a');INSERT INTO [p] ([id], [name])  VALUES(3, , 'x')")),
      ElementsAre(IsRefusal(ado::errc::ErrorsInCommand, 102, "Incorrect syntax near ','.")));
  // The text has 8 characters and the column holds 5. The row is refused as a whole and not
  // shortened.
  EXPECT_THAT(refusals(run(connection, "INSERT INTO [p] ([id], [name])  VALUES(4, 'too long')")),
              ElementsAre(IsRefusal(ado::errc::ErrorsInCommand, 8152, "String or binary data would be truncated."),
                          IsRefusal(ado::errc::ErrorsInCommand, 3621, "The statement has been terminated.")));
  // Still the one row: the readable insert of key 2 in the unreadable batch did not run, and the
  // row with the long text was not kept.
  EXPECT_EQ(server.table("Shop", "p").rows.size(), 1u);

  run(connection, "Create Table [c]([pid] int NULL)");
  // Accepted although p has only just been filled, because c has no rows yet that could break the
  // key.
  EXPECT_TRUE(run(connection,
                  "Alter Table [c] add CONSTRAINT [fk] Foreign Key ([pid]) References [p] ([id]) On Delete CASCADE On "
                  "Update No Action")
                  .empty());
  // p holds only key 1, so 2 refers to nothing. at(0) throws on an empty list, so an accepted
  // insert fails the test.
  EXPECT_EQ(refusals(run(connection, "INSERT INTO [c] ([pid])  VALUES(2)")).at(0).native, 547);
  // Repeating the constraint gives two errors for one statement: the name is taken, and therefore
  // the constraint was not made.
  EXPECT_THAT(
      refusals(run(connection,
                   "Alter Table [c] add CONSTRAINT [fk] Foreign Key ([pid]) References [p] ([id]) On Delete CASCADE On "
                   "Update No Action")),
      ElementsAre(
          IsRefusal(ado::errc::ErrorsInCommand, 2714, "There is already an object named 'fk' in the database."),
          IsRefusal(ado::errc::ErrorsInCommand, 1750, "Could not create constraint or index. See previous errors.")));
  // c's foreign key refers to p, so p cannot be dropped while c exists.
  EXPECT_EQ(refusals(run(connection, "drop table  [p]")).at(0).native, 3726);
}

TEST_F(RecordedDestinationTest, TextWithoutTheNPrefixLosesWhatWindows1252CannotHold) {
  ado::Connection connection = connect();
  run(connection, "Create Table [t]([a] nvarchar(20) NULL, [b] nvarchar(20) NULL, [c] varchar(20) NULL)");
  // Without the N prefix a literal passes through Windows-1252, which has é and € but no snowman,
  // so that becomes a question mark before it reaches column a. With the prefix b keeps all three
  // characters. c loses the snowman in spite of the prefix, because the varchar column itself
  // cannot hold it.
  run(connection, "INSERT INTO [t] ([a], [b], [c])  VALUES('é€☃', N'é€☃', N'é€☃')");
  EXPECT_THAT(server.table("Shop", "t").rows.at(0),
              ElementsAre(ado::Variant::fromText("é€?"), ado::Variant::fromText("é€☃"), ado::Variant::fromText("é€?")));
}

TEST_F(RecordedDestinationTest, AScriptedFailureArrivesWithItsNumbersAndTheStatementIsLogged) {
  // The pattern is in lower case and still catches "INSERT INTO [t]". The last value limits the
  // failure to one use, and the create table passes because it does not match.
  server.fail({"insert into [t]", ado::errc::IntegrityViolation, 2627, "Violation of PRIMARY KEY constraint 'PK_t'.",
               "23000", testsupport::ScriptedFailure::On::Statement, 1});
  ado::Connection connection = connect();
  run(connection, "Create Table [t]([id] int NULL)");
  const ado::Error error = testsupport::failureOf([&] { connection.Execute("INSERT INTO [t] ([id])  VALUES(1)"); });
  EXPECT_EQ(error.Number(), ado::errc::IntegrityViolation);
  EXPECT_EQ(error.Description(), "Violation of PRIMARY KEY constraint 'PK_t'.");
  // A scripted failure comes alone: the 3621 that follows the server's own refusals is not added.
  EXPECT_EQ(
      connection.Errors(),
      (ado::ErrorList{{ado::errc::IntegrityViolation, 2627, "Violation of PRIMARY KEY constraint 'PK_t'.", "23000"}}));
  connection.Execute("INSERT INTO [t] ([id])  VALUES(2)");  // spent after one use

  // The log has the statements in the order they were sent, the failed one included.
  EXPECT_THAT(server.statements(), ElementsAre("Create Table [t]([id] int NULL)", "INSERT INTO [t] ([id])  VALUES(1)",
                                               "INSERT INTO [t] ([id])  VALUES(2)"));
  EXPECT_TRUE(server.log().at(1).failed);
  // The failed insert stored nothing, so the one row is from the insert after it.
  EXPECT_EQ(server.table("Shop", "t").rows.size(), 1u);
}

TEST_F(RecordedDestinationTest, UnknownStatementsFailUnlessAccepted) {
  ado::Connection connection = connect();
  // A statement the recorded server does not know gives a syntax error and does not pass
  // unnoticed, so a test learns when the engine sends something new.
  EXPECT_EQ(refusals(run(connection, "update [t] set [a] = 1")).at(0).native, 102);
  // The text covers only the start of the statement and is matched without regard to case, since
  // the statement below begins with UPDATE.
  server.acceptStatements("update [t]");
  EXPECT_TRUE(run(connection, "UPDATE [t] set [a] = 1").empty());
}

}  // namespace
