// The MS SQL Server backend against a live server: the SQL Server TABLORA_TEST_MSSQL names, else
// the test run's Babelfish server (tests/support/LiveMsSql.h); skipped when there is neither.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/odbc/Backends.h"
#include "platform/odbc/MsSqlTypes.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/RecordedSqlServer.h"

namespace ado {
// Overload lookup for PrintTo goes by the argument's namespace, so this printer stands in ado;
// null is written as a word because it has no text of its own.
void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
// Shows the name and the flags only; a difference in the columns does not appear in the message.
void PrintTo(const Index& index, std::ostream* out) {
  *out << index.Name << (index.PrimaryKey ? " primary" : "") << (index.Unique ? " unique" : "");
}
// Leaves out the rules and columns, so keys that print alike may still be unequal.
void PrintTo(const Key& key, std::ostream* out) {
  *out << key.Name << " type " << key.Type << " to " << key.RelatedTable;
}
}  // namespace ado

namespace {

using testing::ElementsAre;
using testing::StartsWith;
namespace differs = testsupport::differs;
using testsupport::expectedFrom;

// Gives each test a database on the live server and the real ODBC provider behind the usual
// provider name. The tests reach the server through database->connection() and use server to
// choose what to expect from SQL Server or Babelfish.
class MsSqlLiveTest : public testing::Test {
 protected:
  void SetUp() override {
    server = testsupport::liveMsSql();
    // A skip in SetUp keeps the test's body from running, so the tests can dereference server and
    // database without checking them.
    if (!server) GTEST_SKIP() << "TABLORA_TEST_MSSQL names no server";
    database.emplace(*server);
  }

  // Declared before database, and so destroyed after it: the provider stays registered for as long
  // as the database and its connection exist.
  ado::provider::ScopedProvider use{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  std::optional<testsupport::LiveMsSqlServer> server;
  // Optional because it can only be made once SetUp has found a server.
  std::optional<testsupport::LiveMsSqlDatabase> database;
};

TEST_F(MsSqlLiveTest, TheServersColumnsReachTheCatalogueAsTheTypeTableSays) {
  // Index i names the column "c" + i and also selects its entry in expected, columns and the
  // rowset's fields, so the order here is the order of everything compared below.
  const std::vector<std::string> types = {"bit",           "tinyint",
                                          "smallint",      "int",
                                          "bigint",        "real",
                                          "float",         "smallmoney",
                                          "money",         "decimal(10,2)",
                                          "numeric(38,6)", "smalldatetime",
                                          "datetime",      "char(5)",
                                          "varchar(40)",   "varchar(max)",
                                          "text",          "nchar(3)",
                                          "nvarchar(40)",  "nvarchar(max)",
                                          "ntext",         "xml",
                                          "binary(4)",     "timestamp",
                                          "varbinary(10)", "varbinary(max)",
                                          "image",         "uniqueidentifier",
                                          "sql_variant",   "date",
                                          "time",          "datetime2",
                                          "datetimeoffset"};
  std::string statement = "create table [Types](";
  std::vector<ado::Column> expected;
  for (std::size_t i = 0; i < types.size(); ++i) {
    const std::string name = "c" + std::to_string(i);
    const std::string& type = types[i];
    // "varchar(max)" has its bracket at 7 of 12 characters, so the argument is the 3 characters
    // from 8 on, "max". A type without a bracket is taken whole, with empty arguments.
    const std::size_t open = type.find('(');
    // Dereferenced at once: a type that msSqlSystemType does not know may not be in the list.
    odbc::MsSqlSystemColumn system = *odbc::msSqlSystemType(
        type.substr(0, open), open == std::string::npos ? "" : type.substr(open + 1, type.size() - open - 2));
    system.name = name;
    // Only the timestamp column is created as not null; the flag feeds both the expected column
    // and the statement.
    system.nullable = type != "timestamp";
    expected.push_back(odbc::msSqlCatalogColumn(system));
    // The first column comes without a comma, "[c0] bit null", and the later ones with it, such as
    // ", [c23] timestamp not null". The closing bracket is added when the statement is run.
    statement += (i ? ", [" : "[") + name + "] " + type + (system.nullable ? " null" : " not null");
  }
  ado::Connection& connection = database->connection();
  // Has to run before the table is created, since Babelfish otherwise refuses the timestamp
  // column.
  if (server->kind == testsupport::LiveMsSqlKind::Babelfish) {
    // differs::rowversionColumns
    connection.Execute("exec sp_babelfish_configure 'escape_hatch_rowversion', 'ignore'");
  }
  connection.Execute(statement + ")");

  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  std::vector<ado::Column> columns = catalog.Tables().Item("Types").Columns();
  // Text columns have the database's default collation, whatever the server's is.
  for (std::size_t i = 0; i < columns.size() && i < types.size(); ++i) {
    // These two words pick out the character types of the list, the n and var forms included.
    const bool text = types[i].find("char") != std::string::npos || types[i].find("text") != std::string::npos;
    if (text) {
      EXPECT_FALSE(columns[i].Collation.empty()) << types[i];
    }
    // Which collation it is depends on the server, so it is taken out of the comparison after the
    // check that there is one.
    columns[i].Collation.clear();
  }
  // Also compares the number of columns, which the loop above does not.
  EXPECT_EQ(columns, expected);

  // Checks the second way to a column's type: the fields of an empty rowset must agree with the
  // catalogue.
  ado::Recordset rows = connection.Execute("select * from [Types]");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows.Fields()[static_cast<int>(i)].Type(), expected[i].Type) << types[i];
    EXPECT_EQ(rows.Fields()[static_cast<int>(i)].DefinedSize(), expected[i].DefinedSize) << types[i];
  }
}

TEST_F(MsSqlLiveTest, SpHelpsThirdResultNamesTheIdentityColumn) {
  ado::Connection& connection = database->connection();
  connection.Execute("create table [With Identity]([id] int identity not null, [name] nvarchar(10) null)");
  connection.Execute("create table [Plain]([id] int not null)");
  // Babelfish refuses the procedure. Its exact message is expected here, so the branch stops
  // passing when that changes.
  if (server->kind == testsupport::LiveMsSqlKind::Babelfish) {
    EXPECT_EQ(testsupport::failureOf([&] { connection.Execute("sp_help [Plain]"); }).Description(),
              "'sp_help' is not currently supported in Babelfish")
        << differs::spHelp.behaviour;
    return;
  }
  // The third result is the one about the identity column, hence two steps forward. Its single
  // text is either the column's name or the sentence that there is none.
  const auto identityOf = [&](const std::string& table) {
    ado::Recordset help = connection.Execute("sp_help " + table);
    EXPECT_TRUE(help.NextRecordset());
    EXPECT_TRUE(help.NextRecordset());
    return help.Fields()[0].Value().toText();
  };
  EXPECT_EQ(identityOf("[With Identity]"), "id");
  EXPECT_EQ(identityOf("[Plain]"), "No identity column defined.");
}

TEST_F(MsSqlLiveTest, ADuplicateKeyIsAnIntegrityViolation) {
  ado::Connection& connection = database->connection();
  connection.Execute("create table [t]([id] int not null primary key)");
  connection.Execute("INSERT INTO [t] ([id])  VALUES(1)");
  // Same key a second time: SQL Server's 2627 must reach index 0, and the state it comes with must
  // give the ADO number for an integrity violation.
  const ado::Error error = testsupport::failureOf([&] { connection.Execute("INSERT INTO [t] ([id])  VALUES(1)"); });
  EXPECT_EQ(error.Number(), ado::errc::IntegrityViolation);
  EXPECT_EQ(connection.Errors().at(0).NativeError, 2627);
}

TEST_F(MsSqlLiveTest, ABatchWithIdentityInsertionKeepsTheSourcesKeys) {
  ado::Connection& connection = database->connection();
  connection.Execute("Create Table [t]([id] BigInt NOT NULL Identity, [name] varchar(10) NULL)");
  // One batch with two statements. The switch must be on when the insert runs, or the server
  // refuses the given id.
  connection.Execute("set identity_insert [t] On;INSERT INTO [t] ([id], [name])  VALUES(42, 'x')");
  // The next insert gives no id, so the server must be generating them again by then.
  connection.Execute("set identity_insert [t] Off;");
  connection.Execute("INSERT INTO [t] ([name])  VALUES('next')");
  ado::Recordset rows = connection.Execute("select * from [t]");
  std::vector<std::int64_t> ids;
  for (; !rows.IsEOF(); rows.MoveNext()) ids.push_back(rows.Fields()["id"].Value().toInt64());
  // 42 was above the counter and moved it, so the generated key is 43.
  EXPECT_THAT(ids, ElementsAre(42, 43));
}

TEST_F(MsSqlLiveTest, TheCatalogueAndTheColumnsRowsetShowKeysAndDefaultsAsStored) {
  ado::Connection& connection = database->connection();
  // The primary key is named in the definition itself, which lets the catalogue's name for it be
  // compared.
  connection.Execute("create table [p]([id] int not null constraint [PK_p] primary key, [code] char(2) not null)");
  connection.Execute("create unique index [IX_code] on [p]([code])");
  // Table p has to exist by now, since the foreign key refers to it. Cascade on delete and set
  // null on update differ, so swapped rules would show.
  connection.Execute(
      "create table [c]([id] int not null, [pid] int null default 0, [added] datetime default getdate(), "
      "[name] varchar(10) default 'abc', constraint [FK_c] foreign key ([pid]) references [p] ([id]) "
      "on delete cascade on update set null)");
  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  const auto indexes = catalog.Tables().Item("p").Indexes();
  // Asserted because the next lines read entries 0 and 1.
  ASSERT_EQ(indexes.size(), 2u);
  // Primary and unique are both set for the key's index. Babelfish keeps the name in lower case.
  EXPECT_EQ(indexes[0],
            (ado::Index{expectedFrom<std::string>(*server, differs::lowercasedCatalogueNames, "PK_p", "pk_p"),
                        true,
                        true,
                        {{"id"}}}));
  // On Babelfish the stored name begins with the index and table names and continues with a part
  // that is not known here.
  EXPECT_THAT(indexes[1].Name,
              StartsWith(expectedFrom<std::string>(*server, differs::internalIndexNames, "IX_code", "ix_codep")));
  // With the actual name filled in, the flags and the column are compared exactly.
  EXPECT_EQ(indexes[1], (ado::Index{indexes[1].Name, false, true, {{"code"}}}));
  // After the related table come the delete rule, the update rule and the pairs of own and related
  // column.
  EXPECT_THAT(
      catalog.Tables().Item("c").Keys(),
      ElementsAre(ado::Key{expectedFrom<std::string>(*server, differs::lowercasedCatalogueNames, "FK_c", "fk_c"),
                           ado::adKeyForeign,
                           "p",
                           ado::adRICascade,
                           ado::adRISetNull,
                           {{"pid", "id"}}}));

  // Restricts the rowset by table and column, leaving catalogue and schema open. "C" and "NAME"
  // are not the stored spellings, so the lookup has to ignore case.
  const auto defaultOf = [&](const char* column) {
    ado::Recordset schema = connection.OpenSchema(
        ado::adSchemaColumns,
        {ado::Variant(), ado::Variant(), ado::Variant::fromText("C"), ado::Variant::fromText(column)});
    return schema.Fields()["COLUMN_DEFAULT"].Value();
  };
  // The same default reads ((0)) on SQL Server and 0 on Babelfish.
  const auto stored = [&](const char* sqlServer, const char* babelfish) {
    return ado::Variant::fromText(
        expectedFrom<std::string>(*server, differs::defaultDefinitions, sqlServer, babelfish));
  };
  EXPECT_EQ(defaultOf("pid"), stored("((0))", "0"));
  EXPECT_EQ(defaultOf("added"), stored("(getdate())", "getdate()"));
  EXPECT_EQ(defaultOf("NAME"), stored("('abc')", "'abc'"));
  // A column without a default gives null, not empty text.
  EXPECT_TRUE(defaultOf("id").isNull());
}

TEST_F(MsSqlLiveTest, AFailedLoginAndAMissingDatabaseGiveTheirNumberAtIndexOne) {
  testsupport::LiveMsSqlServer wrong = *server;
  wrong.password += "-wrong";
  // The first case has a wrong password and names no database, the second a working login with a
  // database name that does not exist.
  const std::pair<std::string, std::int32_t> cases[] = {
      {testsupport::liveMsSqlConnectionString(wrong), 18456},
      {testsupport::liveMsSqlConnectionString(*server, database->name() + "_missing"),
       expectedFrom(*server, differs::missingDatabaseAtLogin, 4060, 911)}};
  for (const auto& [text, native] : cases) {
    // Made anew for each case, so the Errors list belongs to this failure alone.
    ado::Connection connection;
    connection.setConnectionString(text);
    EXPECT_EQ(testsupport::failureOf([&] { connection.Open(); }).Number(), ado::errc::Unspecified);
    // Stops the test here when the list is too short to read index 1.
    ASSERT_GE(connection.Errors().size(), 2u);
    // Index 0 is the driver's general record, so the engine looks for the server's number one
    // place further on.
    EXPECT_EQ(connection.Errors()[1].NativeError, native);
  }
}

}  // namespace
