// The MS SQL Server backend through the ADO layer, each behaviour against every counterpart: the
// recorded server in process, the recorded server through FreeTDS, and the live server (a named
// SQL Server, else the test run's Babelfish server; skipped only when there is neither).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QString>
#include <algorithm>

#include "platform/ado/Catalog.h"
#include "platform/ado/Connection.h"
#include "platform/odbc/MsSqlTypes.h"
#include "tests/support/ClosedPort.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/MsSqlCounterpart.h"

namespace ado {
// GoogleTest finds PrintTo through the argument's namespace, so these printers have to stand in
// ado. They only shape failure messages; the comparisons use the types' own equality.
void PrintTo(const Variant& value, std::ostream* out) {
  *out << (value.isNull() ? std::string("Null") : value.toText());
}
// The columns are not printed, so two indexes that differ only there look alike in a failure
// message.
void PrintTo(const Index& index, std::ostream* out) {
  *out << index.Name << (index.PrimaryKey ? " primary" : "") << (index.Unique ? " unique" : "");
}
// The rules and the column pairs are left out; when two keys print the same, look there for the
// difference.
void PrintTo(const Key& key, std::ostream* out) {
  *out << key.Name << " type " << key.Type << " to " << key.RelatedTable;
}
}  // namespace ado

namespace {

using testing::ElementsAre;
using testing::StartsWith;
namespace differs = testsupport::differs;
using testsupport::expectedFrom;
using testsupport::MsSqlCounterpartKind;

// Each TEST_P below runs once for each counterpart, through the server the base class provides.
// Where Babelfish is known to answer differently, a test either picks its expected value with
// expectedFrom or branches on babelfish(), so that one body serves all the servers.
class MsSqlBehaviour : public testsupport::MsSqlCounterpartTest {
 protected:
  // The login also tells what kind of server answers, which is what expectedFrom needs to choose
  // between the two expected values.
  const testsupport::LiveMsSqlServer& answering() const { return server->login(); }
  bool babelfish() const { return server->isBabelfish(); }
};

TEST_P(MsSqlBehaviour, TheServersColumnsReachTheCatalogueAsTheTypeTableSays) {
  // The position in this list ties everything together: type i becomes column "c" + i,
  // expected[i], columns[i] and field i of the rowset. A type added here is therefore checked in
  // all of them.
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
    // For "decimal(10,2)" the bracket is at 7 of 13 characters, which gives the name "decimal" and
    // the 4 characters "10,2". For "bit" find returns npos, so substr takes the whole name and the
    // arguments are empty.
    const std::size_t open = type.find('(');
    // The result is dereferenced without a check, so each entry of the list has to be a type
    // msSqlSystemType knows.
    odbc::MsSqlSystemColumn system = *odbc::msSqlSystemType(
        type.substr(0, open), open == std::string::npos ? "" : type.substr(open + 1, type.size() - open - 2));
    system.name = name;
    // The same flag goes into the expected column and into the statement, so the two cannot
    // disagree about null.
    system.nullable = type != "timestamp";
    expected.push_back(odbc::msSqlCatalogColumn(system));
    statement += (i ? ", [" : "[") + name + "] " + type + (system.nullable ? " null" : " not null");
  }
  ado::Connection connection = server->connect();
  // The setting has to come before the create table, because Babelfish refuses a timestamp column
  // until this escape hatch is set to ignore.
  if (babelfish()) {
    // differs::rowversionColumns
    connection.Execute("exec sp_babelfish_configure 'escape_hatch_rowversion', 'ignore'");
  }
  connection.Execute(statement + ")");

  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  // A copy is taken because the collations are cleared below.
  std::vector<ado::Column> columns = catalog.Tables().Item("Types").Columns();
  // Text columns have the database's default collation, whatever the server's is.
  for (std::size_t i = 0; i < columns.size() && i < types.size(); ++i) {
    // "char" also matches varchar, nchar and nvarchar, and "text" matches ntext; no other type in
    // the list contains either word.
    const bool text = types[i].find("char") != std::string::npos || types[i].find("text") != std::string::npos;
    if (text) {
      EXPECT_FALSE(columns[i].Collation.empty()) << types[i];
    }
    // The collation depends on the server, so it is only checked for being there and then removed
    // before the exact comparison.
    columns[i].Collation.clear();
  }
  // Comparing whole vectors also catches a missing or extra column, which the loop above passes
  // over because it stops at the shorter list.
  EXPECT_EQ(columns, expected);

  // The table has no rows, yet the rowset must still describe its fields, with the same types and
  // sizes as the catalogue gives.
  ado::Recordset rows = connection.Execute("select * from [Types]");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(rows.Fields()[static_cast<int>(i)].Type(), expected[i].Type) << types[i];
    EXPECT_EQ(rows.Fields()[static_cast<int>(i)].DefinedSize(), expected[i].DefinedSize) << types[i];
  }
}

TEST_P(MsSqlBehaviour, SpHelpsThirdResultNamesTheIdentityColumn) {
  ado::Connection connection = server->connect();
  connection.Execute("create table [With Identity]([id] int identity not null, [name] nvarchar(10) null)");
  connection.Execute("create table [Plain]([id] int not null)");
  // sp_help answers with several results. Two steps forward lead to the third, whose first column
  // is called Identity and holds either the column's name or a sentence saying there is none.
  const auto identityOf = [&](const std::string& table) {
    ado::Recordset help = connection.Execute("sp_help " + table);
    EXPECT_TRUE(help.NextRecordset());
    EXPECT_TRUE(help.NextRecordset());
    EXPECT_EQ(help.Fields()[0].Name(), "Identity");
    // The text is taken before moving on, because NextRecordset replaces the current result.
    std::string identity = help.Fields()[0].Value().toText();
    // The call in the condition does the work: it steps through the remaining results until there
    // are none, after which the recordset must have closed itself.
    while (help.NextRecordset()) {
    }
    EXPECT_FALSE(help.IsOpen());
    return identity;
  };
  EXPECT_EQ(identityOf("[With Identity]"), "id");
  // A table without an identity column still gives a row here, so the sentence must not be
  // mistaken for a column name.
  EXPECT_EQ(identityOf("[Plain]"), "No identity column defined.");

  // 15009 is the procedure's own number for an object that does not exist. It arrives as an
  // ordinary command error, with the server's number at index 0.
  const ado::Error missing = testsupport::failureOf([&] { connection.Execute("sp_help [Nothing]"); });
  EXPECT_EQ(missing.Number(), ado::errc::ErrorsInCommand);
  EXPECT_EQ(connection.Errors().at(0).NativeError, 15009);
}

TEST_P(MsSqlBehaviour, SpDatabasesListsEveryDatabaseByName) {
  server->execute("Create Table [t]([x] int NULL)");
  ado::Connection connection;
  connection.setConnectionString(server->connectionString(false));
  connection.Open();
  ado::Command command;
  command.setActiveConnection(connection);
  command.setCommandText("sp_databases");
  // As a stored procedure the text is a name to call, not a statement to run; the recorded
  // server's log is checked below for that kind.
  command.setCommandType(ado::adCmdStoredProc);
  ado::Recordset databases = command.Execute();
  std::vector<std::string> names;
  for (; !databases.IsEOF(); databases.MoveNext())
    names.push_back(databases.Fields()["Database_Name"].Value().toText());
  // A superset is enough because a live server may hold databases of its own. For Babelfish only
  // the test's database is required, since the system databases are a known difference.
  EXPECT_THAT(names, testing::IsSupersetOf(
                         expectedFrom(answering(), differs::systemDatabasesListed,
                                      std::vector<std::string>{"master", "msdb", "tempdb", server->database()},
                                      std::vector<std::string>{server->database()})));
  // The pointer is null for a counterpart that has no recorded server behind it, and then there is
  // no log to look at.
  if (testsupport::RecordedSqlServer* recorded = server->recorded()) {
    EXPECT_EQ(recorded->log().back().kind, ado::adCmdStoredProc);
  }
  // The order ignores case: "apple" comes before "Zoo", although a comparison of bytes would put
  // the capital first.
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) < 0;
  }));
}

TEST_P(MsSqlBehaviour, ADuplicateKeyIsAnIntegrityViolation) {
  ado::Connection connection = server->connect();
  connection.Execute("create table [t]([id] int not null primary key)");
  connection.Execute("INSERT INTO [t] ([id])  VALUES(1)");
  // The second insert repeats key 1. SQL Server reports 2627 for a primary key, and for a failed
  // statement that number stands at index 0, unlike after a failed connect.
  const ado::Error error = testsupport::failureOf([&] { connection.Execute("INSERT INTO [t] ([id])  VALUES(1)"); });
  EXPECT_EQ(error.Number(), ado::errc::IntegrityViolation);
  EXPECT_EQ(connection.Errors().at(0).NativeError, 2627);
}

TEST_P(MsSqlBehaviour, ABatchWithIdentityInsertionKeepsTheSourcesKeys) {
  ado::Connection connection = server->connect();
  connection.Execute("Create Table [t]([id] BigInt NOT NULL Identity, [name] varchar(10) NULL)");
  // The switch and the insert travel in one batch, as two statements separated by a semicolon.
  // Without the switch SQL Server refuses an explicit value for an identity column.
  connection.Execute("set identity_insert [t] On;INSERT INTO [t] ([id], [name])  VALUES(42, 'x')");
  // Switched off again before the next insert, which leaves out the id and needs the server to
  // generate it.
  connection.Execute("set identity_insert [t] Off;");
  connection.Execute("INSERT INTO [t] ([name])  VALUES('next')");
  ado::Recordset rows = connection.Execute("select * from [t]");
  std::vector<std::int64_t> ids;
  for (; !rows.IsEOF(); rows.MoveNext()) ids.push_back(rows.Fields()["id"].Value().toInt64());
  // An explicit identity value above the current one moves the counter, so after 42 the server
  // generates 43.
  EXPECT_THAT(ids, ElementsAre(42, 43));
}

TEST_P(MsSqlBehaviour, TheCatalogueAndTheColumnsRowsetShowKeysAndDefaultsAsStored) {
  ado::Connection connection = server->connect();
  connection.Execute("create table [p]([id] int not null, [code] char(2) not null)");
  // The constraint is named so that its name can be compared; an unnamed one would get a name the
  // server makes up.
  connection.Execute("alter table [p] add constraint [PK_p] primary key ([id])");
  connection.Execute("create unique index [IX_code] on [p]([code])");
  connection.Execute(
      "create table [c]([id] int not null, [pid] int null default 0, [added] datetime default getdate(), "
      "[name] varchar(10) default 'abc')");
  // The two actions differ on purpose: if the delete and update rules were swapped, the comparison
  // of keys below would fail.
  connection.Execute(
      "Alter Table [c] add CONSTRAINT [FK_c] Foreign Key ([pid]) References [p] ([id]) On Delete CASCADE On Update "
      "SET NULL");
  ado::Catalog catalog;
  catalog.setActiveConnection(connection);
  const auto indexes = catalog.Tables().Item("p").Indexes();
  // Asserted, because both entries are read by position next.
  ASSERT_EQ(indexes.size(), 2u);
  // The two flags are primary and unique. Babelfish stores the constraint's name in lower case,
  // hence the second spelling.
  EXPECT_EQ(indexes[0],
            (ado::Index{expectedFrom<std::string>(answering(), differs::lowercasedCatalogueNames, "PK_p", "pk_p"),
                        true,
                        true,
                        {{"id"}}}));
  // Babelfish builds its own index name from the index and table names and adds more after it, so
  // only the start can be predicted.
  EXPECT_THAT(indexes[1].Name,
              StartsWith(expectedFrom<std::string>(answering(), differs::internalIndexNames, "IX_code", "ix_codep")));
  // The name was checked above, so the index's own name is put into the expected value and the
  // rest is compared exactly.
  EXPECT_EQ(indexes[1], (ado::Index{indexes[1].Name, false, true, {{"code"}}}));
  // Table c has no primary key, so the foreign key is its only key. The delete rule stands before
  // the update rule, and each pair holds the column and the column it refers to.
  EXPECT_THAT(
      catalog.Tables().Item("c").Keys(),
      ElementsAre(ado::Key{expectedFrom<std::string>(answering(), differs::lowercasedCatalogueNames, "FK_c", "fk_c"),
                           ado::adKeyForeign,
                           "p",
                           ado::adRICascade,
                           ado::adRISetNull,
                           {{"pid", "id"}}}));

  // The first two restrictions, catalogue and schema, stay empty. The table was created as "c" but
  // is asked for as "C", so the lookup must ignore case; "NAME" below checks the same for columns.
  const auto defaultOf = [&](const char* column) {
    ado::Recordset schema = connection.OpenSchema(
        ado::adSchemaColumns,
        {ado::Variant(), ado::Variant(), ado::Variant::fromText("C"), ado::Variant::fromText(column)});
    return schema.Fields()["COLUMN_DEFAULT"].Value();
  };
  // SQL Server stores a default in its own parenthesised form, 0 as ((0)), while Babelfish gives
  // it without the outer parentheses.
  const auto stored = [&](const char* sqlServer, const char* babelfish) {
    return ado::Variant::fromText(
        expectedFrom<std::string>(answering(), differs::defaultDefinitions, sqlServer, babelfish));
  };
  EXPECT_EQ(defaultOf("pid"), stored("((0))", "0"));
  EXPECT_EQ(defaultOf("added"), stored("(getdate())", "getdate()"));
  EXPECT_EQ(defaultOf("NAME"), stored("('abc')", "'abc'"));
  // No default is reported as null and not as empty text, so a caller can tell the two apart.
  EXPECT_TRUE(defaultOf("id").isNull());
}

TEST_P(MsSqlBehaviour, AClosingBracketInANameIsWrittenTwice) {
  ado::Connection connection = server->connect();
  // Between brackets "]]" stands for one "]", so this makes a table named a]b with a column named
  // x]y.
  const std::string create = "Create Table [a]]b]([x]]y] int NULL)";
  // Babelfish cannot parse such names. The exact refusal is pinned, so the test fails and asks for
  // attention once a Babelfish server accepts them.
  if (babelfish()) {
    EXPECT_EQ(testsupport::failureOf([&] { connection.Execute(create); }).Description(),
              "syntax error at or near \"]\"")
        << differs::closingBracketInNames.behaviour;
    return;
  }
  connection.Execute(create);
  connection.Execute("INSERT INTO [a]]b] ([x]]y])  VALUES(5)");
  ado::Recordset rows = connection.Execute("select * from [a]]b]");
  // The name comes back as it is, with a single bracket and no quoting.
  EXPECT_EQ(rows.Fields()[0].Name(), "x]y");
  EXPECT_EQ(rows.Fields()[0].Value().toInt64(), 5);
}

// A closed port, a refused login and a missing database: the server's number stands at index 1,
// after the driver's general record.
TEST_P(MsSqlBehaviour, AFailedConnectGivesTheServersNumberAtIndexOne) {
  // Every case starts from the working login and spoils one thing, so the number can be put down
  // to that thing alone.
  testsupport::LiveMsSqlServer wrongPassword = answering();
  wrongPassword.password += "-wrong";
  testsupport::LiveMsSqlServer closed = answering();
  closed.port = testsupport::closedPort();
  const struct {
    const char* what;
    std::string connectionString;
    // The server's number expected at index 1. For a missing database SQL Server gives 4060 and
    // Babelfish 911.
    std::int32_t native;
  } cases[] = {{"closed port", testsupport::MsSqlCounterpart::connectionString(closed, {}), 17},
               {"wrong password", testsupport::MsSqlCounterpart::connectionString(wrongPassword, {}), 18456},
               {"missing database",
                testsupport::MsSqlCounterpart::connectionString(answering(), server->database() + "_missing"),
                expectedFrom(answering(), differs::missingDatabaseAtLogin, 4060, 911)}};
  for (const auto& c : cases) {
    // A new connection for each case, so that the Errors list holds nothing from the case before.
    ado::Connection connection;
    connection.setConnectionString(c.connectionString);
    const ado::Error error = testsupport::failureOf([&] { connection.Open(); });
    // The ADO number is the same for all these failures; only the native number at index 1 tells
    // them apart.
    EXPECT_EQ(error.Number(), ado::errc::Unspecified) << c.what;
    ASSERT_GE(connection.Errors().size(), 2u) << c.what;
    EXPECT_EQ(connection.Errors()[1].NativeError, c.native) << c.what;
    EXPECT_FALSE(connection.IsOpen()) << c.what;
  }
  // A refused connect must not leave a session behind on the recorded server.
  if (testsupport::RecordedSqlServer* recorded = server->recorded()) {
    EXPECT_EQ(recorded->openConnections(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Servers, MsSqlBehaviour, testsupport::allMsSqlCounterparts(),
                         testsupport::msSqlCounterpartName);

}  // namespace
