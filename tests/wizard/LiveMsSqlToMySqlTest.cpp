// Whole conversions from a database the test makes on the live MS SQL server (a named SQL Server,
// else the test run's Babelfish server, reached through the sp_help stand-in) into the test run's
// MariaDB server, from a batch run of the program and from the wizard: every table is read back
// from MariaDB and compared value by value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <sstream>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/AsciiCase.h"
#include "platform/odbc/Backends.h"
#include "platform/system/TextFile.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/MariaDb.h"
#include "tests/support/SpHelpStandIn.h"
#include "tests/support/TestHost.h"
#include "tests/wizard/ProgramRun.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/modDeclare.h"

namespace {

using testing::ElementsAre;
using testing::UnorderedElementsAre;
using wizardtest::control;
namespace differs = testsupport::differs;
using Rows = std::vector<std::vector<std::string>>;

// Every SQL Server type of the type table, with values at their edges and NULL; defaults of each
// group; an identity; a composite and a filtered index; a foreign key.
const char* const sourceStatements[] = {
    "create table [parents] ([id] int identity(1,1) not null primary key, [code] nvarchar(10) null, "
    "[name] nvarchar(40) not null default N'x')",
    "create unique index [ux_code] on [parents]([code]) where [code] is not null",
    "create table [children] ([id] bigint not null primary key, [parent] int null, [qty] int not null default 3, "
    "[price] decimal(10,2) null default 1.5, [rate] float null default -2.25, [added] datetime null default "
    "getdate(), [since] datetime null default '2001-02-03 04:05:06', [flag] bit not null default 1, "
    "[note] varchar(20) null default 'it''s')",
    "alter table [children] add constraint [fk_parent] foreign key ([parent]) references [parents]([id]) "
    "on delete cascade",
    "create index [ix_both] on [children]([parent], [qty])",
    "create table [types] ([id] int not null primary key, [c_bit] bit null, [c_tinyint] tinyint null, "
    "[c_smallint] smallint null, [c_int] int null, [c_bigint] bigint null, [c_real] real null, [c_float] float null, "
    "[c_smallmoney] smallmoney null, [c_money] money null, [c_decimal] decimal(10,2) null, "
    "[c_numeric] numeric(38,6) null, [c_smalldatetime] smalldatetime null, [c_datetime] datetime null, "
    "[c_char] char(5) null, [c_varchar] varchar(40) null, [c_varcharmax] varchar(max) null, [c_text] text null, "
    "[c_nchar] nchar(3) null, [c_nvarchar] nvarchar(40) null, [c_nvarcharmax] nvarchar(max) null, "
    "[c_ntext] ntext null, [c_binary] binary(4) null, [c_varbinary] varbinary(10) null, "
    "[c_varbinarymax] varbinary(max) null, [c_image] image null, [c_guid] uniqueidentifier null, "
    "[c_date] date null, [c_time] time null, [c_datetime2] datetime2 null, [c_datetimeoffset] datetimeoffset null)",
    "insert into [parents] ([code], [name]) values (N'A1', N'Ann'), (null, N'Bob'), (null, N'Grüße ☃ 𝄞')",
    "insert into [children] ([id], [parent], [qty], [price], [rate], [added], [since], [flag], [note]) values "
    "(1, 1, 5, 12.50, 0.1, '2024-02-29 13:14:15.997', '1753-01-01 00:00:00', 0, ''), "
    "(2, null, 0, null, null, null, null, 1, null)",
    "insert into [types] values (1, 1, 255, -32768, -2147483648, -9223372036854775808, 1.5, 0.1, -214748.3648, "
    "922337203685477.5807, -12345678.91, 12345678901234567890123456789012.123456, '2001-02-03 04:05:00', "
    "'2001-02-03 04:05:06.997', 'ab', 'it''s \"q\"', replicate(cast('x' as varchar(max)), 9000), 'long text', "
    "N'ä', N'Grüße ☃ 𝄞', N'max ☃', N'ntext ☃', 0x0102, 0x00FF0A, 0x0001FF, 0x090807, "
    "'6F9619FF-8B86-D011-B42D-00C04FC964FF', '2024-02-29', '13:14:15', '2024-02-29 13:14:15', "
    "'2024-02-29 13:14:15 +05:30'), "
    "(2, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, "
    "null, null, null, null, null, null, null, null, null, null, null, null, null)",
};

// Unbracketed names, in the order they go into the settings file. The three entries tie in with
// the three "Done!" lines and the count of three in the wizard's summary, so a table added here
// changes both.
const engine::NameList sourceTables = {"children", "parents", "types"};

// What MariaDB holds after the conversion: one line per column of the types table, its two rows.
struct ColumnValues {
  // Used as the label of a failure message. Values are matched by position, so a wrong name here
  // would not fail a test.
  std::string column;
  // Index 0 is the row with id 1, index 1 the row with id 2. The comparison indexes this without a
  // bounds check, so both must be given.
  std::vector<std::string> rows;
};
// The order must be that of the columns in the create table statement. Fixed-length types come
// back padded: 0x0102 in binary(4) is 01020000, 'ab' in char(5) gets three blanks, and N'ä' in
// nchar(3) gets two. Binary values are bare hexadecimal because mySqlRows wraps those columns in
// hex().
const std::vector<ColumnValues> expectedTypes = {
    {"id", {"1", "2"}},
    {"c_bit", {"1", "NULL"}},
    {"c_tinyint", {"255", "NULL"}},
    {"c_smallint", {"-32768", "NULL"}},
    {"c_int", {"-2147483648", "NULL"}},
    {"c_bigint", {"-9223372036854775808", "NULL"}},
    {"c_real", {"1.5", "NULL"}},
    {"c_float", {"0.1", "NULL"}},
    {"c_smallmoney", {"-214748.3648", "NULL"}},
    {"c_money", {"922337203685477.5807", "NULL"}},
    {"c_decimal", {"-12345678.91", "NULL"}},
    {"c_numeric", {"12345678901234567890123456789012.123456", "NULL"}},
    {"c_smalldatetime", {"2001-02-03 04:05:00.000", "NULL"}},
    {"c_datetime", {"2001-02-03 04:05:06.997", "NULL"}},
    {"c_char", {"ab   ", "NULL"}},
    {"c_varchar", {"it's \"q\"", "NULL"}},
    {"c_varcharmax", {std::string(9000, 'x'), "NULL"}},
    {"c_text", {"long text", "NULL"}},
    {"c_nchar", {"ä  ", "NULL"}},
    {"c_nvarchar", {"Grüße ☃ 𝄞", "NULL"}},
    {"c_nvarcharmax", {"max ☃", "NULL"}},
    {"c_ntext", {"ntext ☃", "NULL"}},
    {"c_binary", {"01020000", "NULL"}},
    {"c_varbinary", {"00FF0A", "NULL"}},
    {"c_varbinarymax", {"0001FF", "NULL"}},
    {"c_image", {"090807", "NULL"}},
    {"c_guid", {"6F9619FF8B86D011B42D00C04FC964FF", "NULL"}},  // its 16 bytes, as the text shows them
    {"c_date", {"2024-02-29", "NULL"}},
    {"c_time", {"13:14:15.0000000", "NULL"}},
    {"c_datetime2", {"2024-02-29 13:14:15.0000000", "NULL"}},
    {"c_datetimeoffset", {"2024-02-29 13:14:15.0000000 +05:30", "NULL"}},
};

// Each test gets its own fixture object, so source and destination start fresh each time. SetUp
// fills the source, the test body converts it by one of the two routes, and
// expectTheSourceInMariaDb checks the result the same way for both.
class LiveMsSqlToMySql : public wizardtest::WizardTest {
 protected:
  // GTEST_SKIP returns from here at once, and the test body does not run. The pointers database
  // and standIn are then still null, which TearDown has to cope with.
  void SetUp() override {
    WizardTest::SetUp();
    live = testsupport::liveMsSql();
    if (!live) GTEST_SKIP() << "no live MS SQL server (TABLORA_TEST_MSSQL)";
    database = std::make_unique<testsupport::LiveMsSqlDatabase>(*live);
    // The order of the statements matters: parents must exist before the foreign key of children
    // can name it, and its rows must be in before the child row that refers to parent 1.
    for (const char* statement : sourceStatements) database->connection().Execute(statement);
    // The fixture keeps both addresses: live for the direct connection that builds the source,
    // reached for what the conversion is told to connect to. They differ on Babelfish alone, where
    // host and port are replaced and user and password stay.
    reached = *live;
    if (babelfish()) {  // differs::spHelp: Babelfish has none, the stand-in answers it
      standIn = std::make_unique<testsupport::SpHelpStandIn>(*live);
      reached.host = "127.0.0.1";
      reached.port = standIn->port();
    }
  }
  void TearDown() override {
    standIn.reset();
    database.reset();
    WizardTest::TearDown();
  }

  // Dereferences live, so it may be called only once SetUp has found a server.
  bool babelfish() const { return live->kind == testsupport::LiveMsSqlKind::Babelfish; }
  // A name as the MS SQL catalogue gives it (differs::lowercasedCatalogueNames).
  std::string catalogued(const std::string& name) const { return babelfish() ? ado::lowerCase(name) : name; }

  // The rows of a MariaDB table, binary columns in hexadecimal, NULL as NULL.
  Rows mySqlRows(const std::string& table, const std::string& orderBy) const {
    // The column list is built from the catalogue first, because a plain select * would put raw
    // bytes into the text output. For the types table the list starts with `id` and holds
    // hex(`c_binary`) further on. Ordering by ordinal_position keeps the cells in table order,
    // which the expected values rely on.
    std::string columns;
    std::istringstream names(destination.run(
        "select concat(if(data_type in ('binary', 'varbinary', 'tinyblob', 'blob', 'mediumblob', 'longblob'), "
        "concat('hex(`', column_name, '`)'), concat('`', column_name, '`'))) from information_schema.columns "
        "where table_schema = database() and table_name = '" +
        table + "' order by ordinal_position"));
    // One line per column comes back; the separator is put before each one but the first, so the
    // list has no stray comma at either end.
    for (std::string line; std::getline(names, line);) columns += (columns.empty() ? "" : ", ") + line;
    Rows rows;
    std::istringstream out(destination.run("select " + columns + " from `" + table + "` order by " + orderBy));
    // A line break ends a row and a tab ends a cell. Source values must therefore hold neither as
    // raw characters, or the cells would shift against the expected ones.
    for (std::string line; std::getline(out, line);) {
      std::vector<std::string> row;
      std::size_t start = 0;
      // For the line "2, tab, NULL, tab, Bob" the tabs are at 1 and 6: the loop pushes "2" and
      // "NULL", leaves start at 7 and ends when no further tab is found.
      for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        row.push_back(line.substr(start, tab - start));
      }
      // The cell after the last tab has no tab to end it, so it is added here. It may be empty, as
      // for the note '' of the first child row, and still counts as a cell.
      row.push_back(line.substr(start));
      rows.push_back(row);
    }
    return rows;
  }

  // Returns void because the ASSERT macros need it. They leave this function and not the calling
  // test, which is why both tests call it as their last step.
  void expectTheSourceInMariaDb() {
    // Ordering by "1" means by the first selected column, which is id in each of the three tables,
    // so rows have a fixed place.
    const Rows types = mySqlRows(catalogued("types"), "1");
    ASSERT_EQ(types.size(), 2u);
    for (std::size_t row = 0; row < types.size(); ++row) {
      // The cell count is checked before the loop below indexes by expectedTypes; a missing column
      // would otherwise read past the end of the row.
      ASSERT_EQ(types[row].size(), expectedTypes.size());
      for (std::size_t column = 0; column < expectedTypes.size(); ++column) {
        const ColumnValues& expected = expectedTypes[column];
        EXPECT_EQ(types[row][column], expected.rows[row]) << expected.column << ", row " << row + 1;
      }
    }
    // The ids 1 to 3 were given by the identity column in insert order and must arrive unchanged.
    // The third name has characters of two, three and four bytes in UTF-8, so a narrower character
    // set on the way would show.
    EXPECT_EQ(mySqlRows(catalogued("parents"), "1"),
              (Rows{{"1", "A1", "Ann"}, {"2", "NULL", "Bob"}, {"3", "NULL", "Grüße ☃ 𝄞"}}));
    const Rows children = mySqlRows(catalogued("children"), "1");
    ASSERT_EQ(children.size(), 2u);
    // The fraction .997 must survive, and the empty note must stay an empty string and not turn
    // into NULL.
    EXPECT_EQ(children[0], (std::vector<std::string>{"1", "1", "5", "12.50", "0.1", "2024-02-29 13:14:15.997",
                                                     "1753-01-01 00:00:00.000", "0", ""}));
    // Most of these columns have a default, yet the row holds explicit NULLs and a quantity of 0.
    // They must arrive as they are: a copy that left out NULL columns would show 1.5 for the price
    // and -2.25 for the rate.
    EXPECT_EQ(children[1], (std::vector<std::string>{"2", "NULL", "0", "NULL", "NULL", "NULL", "NULL", "1", "NULL"}));
    // The query output ends each row with a line break, so the expected text has one too. It also
    // proves that there is exactly one such row.
    EXPECT_EQ(destination.run("select extra from information_schema.columns where table_schema = database() and "
                              "table_name = '" +
                              catalogued("parents") + "' and column_name = 'id'"),
              "auto_increment\n");
    // MariaDB reports the text NULL as the default of a nullable column without one, so parent
    // passes the "is not null" filter, while id, not nullable and without default, is left out.
    // String and date literals are shown in quotes, and 1.5 appears as 1.50 because the column has
    // two decimals.
    EXPECT_EQ(destination.run("select column_name, column_default from information_schema.columns where "
                              "table_schema = database() and table_name = '" +
                              catalogued("children") + "' and column_default is not null order by ordinal_position"),
              "parent\tNULL\nqty\t3\nprice\t1.50\nrate\t" +
                  testsupport::expectedFrom<std::string>(*live, differs::defaultDefinitions, "-2.25", "NULL") +
                  "\nadded\tcurrent_timestamp(3)\nsince\t'2001-02-03 04:05:06.000'\nflag\t1\nnote\t'it''s'\n");
    // Gives one line per index: the non_unique flag, its columns in key order, then its name.
    // Sorting by name puts ix_both before PRIMARY, which the two checks below depend on.
    const std::string indexes = destination.run(
        "select non_unique, group_concat(column_name order by seq_in_index), index_name from "
        "information_schema.statistics where table_schema = database() and table_name = '" +
        catalogued("children") + "' group by index_name, non_unique order by index_name");
    // Only the start is matched. The first alternative ends in a line break and so fixes the whole
    // index name; the second has none and leaves room for a name that goes on after
    // "ix_bothchildren".
    EXPECT_THAT(indexes, testing::StartsWith("1\tparent,qty\t" +
                                             testsupport::expectedFrom<std::string>(*live, differs::internalIndexNames,
                                                                                    "ix_both\n", "ix_bothchildren")));
    // The leading line break makes this match a whole line, so a longer column list ending in id
    // would not pass.
    EXPECT_THAT(indexes, testing::EndsWith("\n0\tid\tPRIMARY\n"));
    // The source index covers only codes that are not NULL. A unique index in MariaDB accepts any
    // number of NULLs, so a plain one over code still takes the second and third parent.
    EXPECT_EQ(destination.run("select non_unique, column_name from information_schema.statistics where "
                              "table_schema = database() and table_name = '" +
                              catalogued("parents") + "' and index_name <> 'PRIMARY'"),
              "0\tcode\n");
    // The constraint's name is not compared, just the table it points to and its delete rule. The
    // query spans the whole database, so a second foreign key would fail it.
    EXPECT_EQ(destination.run("select referenced_table_name, delete_rule from "
                              "information_schema.referential_constraints where constraint_schema = database()"),
              catalogued("parents") + "\tCASCADE\n");
  }

  // Empty when there is no server to test against; the test is then skipped.
  std::optional<testsupport::LiveMsSqlServer> live;
  testsupport::LiveMsSqlServer reached;  // the server or the stand-in in front of it
  std::unique_ptr<testsupport::LiveMsSqlDatabase> database;
  std::unique_ptr<testsupport::SpHelpStandIn> standIn;
  // Made when the fixture is constructed, so before SetUp and also for a test that is then
  // skipped.
  testsupport::ScratchDatabase destination{"fromlive"};
  // Both providers are members, so they are in place before SetUp opens the first connection and
  // stay until after TearDown has run.
  ado::provider::ScopedProvider useMsSql{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  ado::provider::ScopedProvider useMySql{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  testsupport::TestHost host;
};

// Checks the run from outside: the settings are written to a file, the program runs on that file
// as its own process, and the exit code, the log and the MariaDB tables are looked at afterwards.
TEST_F(LiveMsSqlToMySql, ABatchRunOfTheProgramConvertsEveryTable) {
  engine::MsSqlDatabase src(host);
  src.setServer(reached.host);
  src.setPortNo(static_cast<std::uint16_t>(reached.port));
  src.setUserId(reached.user);
  src.setPassword(reached.password);
  src.setDbName(database->name());
  src.setCopyTableContent(true);
  src.setConvertMode(engine::ConvertModeOverwrite);
  src.setConvertRelationships(true);
  engine::MySqlDatabase dest(host);
  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  dest.setServer(mariaDb.host);
  dest.setPortNo(static_cast<std::uint16_t>(mariaDb.port));
  dest.setUserId(mariaDb.user);
  dest.setPassword(mariaDb.password);
  dest.setDbName(destination.name());
  const QString log = home.filePath("logs/run.txt");
  // The folder for the log is made before the run, as the path written to the settings file lies
  // inside it.
  ASSERT_TRUE(QDir(home.path()).mkpath("logs"));
  engine::NameList tables;
  // The settings must name the tables as the MS SQL catalogue does, hence the pass through
  // catalogued. The present names are all lower case, so this makes a difference only once a name
  // with capitals is added.
  for (const std::string& table : sourceTables) tables.push_back(catalogued(table));
  {
    // The file is closed before the program starts, so that everything written is on disk when the
    // other process reads it.
    sys::TextFile file = sys::TextFile::createReplacing(home.filePath("from-live.dcs"));
    wizard::WriteSettingsFile(file, wizard::DirectionMsSqlToMySql, src, dest, tables, log);
    file.Close();
  }

  const wizardtest::ProgramRun run = wizardtest::runProgram(home.path(), "from-live.dcs", {}, 240'000);
  QFile logFile(log);
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  const QByteArray logText = logFile.readAll();
  // On Babelfish the default of [parents].[name] comes as Babelfish writes it, which MySQL has no
  // equal for: the run says so, and that counts as a reported error (differs::defaultDefinitions).
  EXPECT_EQ(run.exitCode, babelfish() ? 1 : 0) << logText.toStdString() << run.standardError.toStdString();
  // Three on both kinds of server: a default that could not be carried over raises the exit code
  // on Babelfish, but its table is still finished. The check does not stop the test, so the data
  // is compared even when it fails.
  EXPECT_EQ(logText.count("Done!"), 3) << logText.toStdString();
  expectTheSourceInMariaDb();
}

// Walks the pages in the order a user would: direction, source, destination, table choice,
// transfer. Each page number is asserted after next(), so a refused step stops the test there and
// not at some later control.
TEST_F(LiveMsSqlToMySql, TheWizardConvertsEveryTable) {
  auto s = services();
  s.createDatabase = wizard::createServerDatabase;
  wizard = std::make_unique<wizardtest::frmWizard>(s);
  wizard->Form_Load();
  control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
  next();
  ASSERT_EQ(pageOnView(), 1);
  const wizard::ConnectionPage from = wizard->sourcePage(wizard::DirectionMsSqlToMySql);
  from.host->setText(QString::fromStdString(reached.host));
  from.port->setText(QString::number(reached.port));
  from.user->setText(QString::fromStdString(reached.user));
  from.password->setText(QString::fromStdString(reached.password));
  // The list of databases is searched right after this click, so it has to be filled by the time
  // click() returns.
  control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")->click();
  const int sourceRow =
      control<QComboBox>(*wizard, "cmbSrcExistingDatabase")->findText(QString::fromStdString(database->name()));
  // findText gives -1 when the name is absent. The prompts shown so far are added to the message,
  // since a failed connection would be explained there.
  ASSERT_GE(sourceRow, 0) << presenter.prompts().join(" | ").toStdString();
  control<QComboBox>(*wizard, "cmbSrcExistingDatabase")->setCurrentIndex(sourceRow);
  next();
  ASSERT_EQ(pageOnView(), 2);
  const wizard::DestinationPage to = wizard->destinationPage(wizard::DirectionMsSqlToMySql);
  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  to.host->setText(QString::fromStdString(mariaDb.host));
  to.port->setText(QString::number(mariaDb.port));
  to.user->setText(QString::fromStdString(mariaDb.user));
  to.password->setText(QString::fromStdString(mariaDb.password));
  // The destination database exists already and is empty, so the options for an existing database
  // and for overwriting are picked before connecting; the name is then chosen from the list.
  control<QRadioButton>(*wizard, "optExistingDb")->click();
  control<QRadioButton>(*wizard, "opnOverwite")->click();
  control<ui::KivButtons_H>(*wizard, "cmdDestConnect")->click();
  const int destinationRow =
      control<QComboBox>(*wizard, "cmbDestExistingDatabase")->findText(QString::fromStdString(destination.name()));
  ASSERT_GE(destinationRow, 0) << presenter.prompts().join(" | ").toStdString();
  control<QComboBox>(*wizard, "cmbDestExistingDatabase")->setCurrentIndex(destinationRow);
  next();
  // An ASSERT that fails inside the helper leaves just the helper. This wrapper ends the test as
  // well, so no summary is checked after a broken transfer.
  ASSERT_NO_FATAL_FAILURE(selectAllAndTransfer(true));

  // Guards the call of back() below, which is undefined on an empty container.
  ASSERT_FALSE(presenter.requests().empty());
  // The summary is the last prompt of the run, and only its beginning is compared. No table counts
  // as failed on Babelfish either, although the batch run reports an error for the default there.
  EXPECT_TRUE(presenter.requests().back().prompt.startsWith(
      "Transfer Complete!\r\nNo. of converted tables: 3\r\nNo. of Failed tables: 0"))
      << presenter.prompts().join(" | ").toStdString();
  expectTheSourceInMariaDb();
}

}  // namespace
