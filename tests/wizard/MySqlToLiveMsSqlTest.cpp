// Whole conversions from the test run's MariaDB server into the live MS SQL server (a named SQL
// Server, else the test run's Babelfish server), from a batch run of the program and from the
// wizard: every table is read back from the MS SQL side and compared value by value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/AsciiCase.h"
#include "platform/ado/AtScopeEnd.h"
#include "platform/ado/Catalog.h"
#include "platform/odbc/Backends.h"
#include "platform/system/TextFile.h"
#include "tests/support/KnownDifferences.h"
#include "tests/support/LiveMsSql.h"
#include "tests/support/MariaDb.h"
#include "tests/support/TestHost.h"
#include "tests/support/WholeConversion.h"
#include "tests/wizard/ProgramRun.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/modDeclare.h"

namespace ado {
// Googletest finds this by argument-dependent lookup, so it must stand in the namespace of the
// type and not in the unnamed one below. A unique index over code is shown as its name followed by
// " unique (code )".
void PrintTo(const Index& index, std::ostream* out) {
  *out << index.Name << (index.PrimaryKey ? " primary" : "") << (index.Unique ? " unique" : "") << " (";
  for (const auto& column : index.Columns) *out << column.Name << " ";
  *out << ")";
}
// Puts every part that the foreign key check compares into the failure message, with each column
// pair as "customer->id", so a mismatch can be read off directly.
void PrintTo(const Key& key, std::ostream* out) {
  *out << key.Name << " type " << key.Type << " to " << key.RelatedTable << " (";
  for (const auto& column : key.Columns) *out << column.Name << "->" << column.RelatedColumn << " ";
  *out << ") delete " << key.DeleteRule << " update " << key.UpdateRule;
}
}  // namespace ado

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAre;
using wizardtest::control;
namespace differs = testsupport::differs;
using testsupport::expectedFrom;
using Rows = std::vector<std::vector<std::string>>;

// Returns 512 hexadecimal digits, from 00 up to FF. The script and the expected values both use
// it, so what goes in and what must come out cannot drift apart.
std::string allBytes() {
  std::string hex;
  // The two-digit format matters: without the leading zero, byte 10 would be a single "A" and all
  // the digits after it would pair up wrongly.
  for (int byte = 0; byte < 256; ++byte) hex += QString::asprintf("%02X", byte).toStdString();
  return hex;
}

// Every MySQL type of the type table at its extremes, NULL and '', text outside Latin-1 and outside
// the BMP, bytes of every value; names with blanks, "'", back quotes and "]"; keys, a unique index
// over a nullable column holding two NULLs, plain and composite indexes, a foreign key.
const std::string sourceScript = R"sql(
CREATE TABLE types (
  id INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
  ti TINYINT, tiu TINYINT UNSIGNED, si SMALLINT, siu SMALLINT UNSIGNED, mi MEDIUMINT, miu MEDIUMINT UNSIGNED,
  i INT, iu INT UNSIGNED, bi BIGINT, biu BIGINT UNSIGNED,
  f FLOAT, d DOUBLE, de DECIMAL(10,2),
  dt DATE, tm TIME, dtm DATETIME, ts TIMESTAMP NULL, yr YEAR,
  ch CHAR(3), en ENUM('x','y'), vc VARCHAR(40), vcl VARCHAR(4001), tx TEXT,
  bn BINARY(4), b8 BIT(8), b1 BIT(1), vb VARBINARY(300), bl BLOB, dtf DATETIME(6), bs VARCHAR(20)
);
INSERT INTO types VALUES
  (1, -128, 0, -32768, 0, -8388608, 0, -2147483648, 0, -9223372036854775808, 0,
   -1.5, 0.1, -12345678.91,
   '1753-01-01', '00:00:00', '1753-01-01 00:00:00', '1970-01-01 00:00:01', 1901,
   'abc', 'x', 'Grüße ☃ 𝄞', REPEAT('é', 4001), 'it''s a "text"',
   0x00FF10, b'10101010', b'1', UNHEX('@ALL@'), UNHEX('@ALL@'), '2001-02-03 04:05:06.123456', 'a\\\nb'),
  (2, 127, 255, 32767, 65535, 8388607, 16777215, 2147483647, 4294967295, 9223372036854775807,
   18446744073709551615,
   3.25, 5e-324, 99999999.99,
   '9999-12-31', '23:59:59', '9999-12-31 23:59:59', '2038-01-19 03:14:07', 2155,
   '', 'y', '', '', '',
   '', b'0', b'0', '', '', '2001-02-03 04:05:06.5', '\\'),
  (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL,
   NULL, NULL, NULL, NULL, NULL, NULL, NULL);
CREATE TABLE `names 'with`` quotes` (`a b` INT NOT NULL PRIMARY KEY, `c'd` VARCHAR(10), `e``f` INT);
INSERT INTO `names 'with`` quotes` VALUES (1, 'o''k', 7);
CREATE TABLE `auto id` (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, note VARCHAR(10));
INSERT INTO `auto id` VALUES (7, 'seven'), (9, 'nine');
CREATE TABLE `close]bracket` (`x]y` INT NOT NULL PRIMARY KEY);
INSERT INTO `close]bracket` VALUES (5);
CREATE TABLE customers (id INT NOT NULL PRIMARY KEY, code VARCHAR(10) NULL, name VARCHAR(40),
  UNIQUE KEY ux_code (code));
INSERT INTO customers VALUES (1, 'A1', 'Ann'), (2, NULL, 'Bob'), (3, NULL, 'Cy');
CREATE TABLE orders (id INT NOT NULL AUTO_INCREMENT PRIMARY KEY, customer INT NOT NULL, total DECIMAL(8,2),
  KEY ix_total (total), KEY ix_both (customer, total),
  CONSTRAINT fk_customer FOREIGN KEY (customer) REFERENCES customers (id) ON DELETE CASCADE);
INSERT INTO orders VALUES (10, 1, 12.50), (11, 2, NULL), (12, 1, 0.00);
)sql";

// The names as they really are, without SQL quoting: the doubled back quote of the script is a
// single one here. The order is also the one in which expectedLogLines lists the tables.
const engine::NameList sourceTables = {"auto id", "close]bracket", "customers", "names 'with` quotes",
                                       "orders",  "types"};

// Repeats a whole string because "é" is two bytes in UTF-8, which the fill constructor of
// std::string cannot repeat. 4001 times gives 8002 bytes. A count of zero or less gives an empty
// string.
std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// The types table as the MS SQL side holds it after the conversion, read with select *: one line
// per column, its values in the three rows.
struct ColumnValues {
  std::string column;
  // Indexes 0 to 2 stand for the ids 1 to 3: one extreme, the other extreme or empty values, and
  // NULL. All three must be given, as the comparison does not check the length.
  std::vector<std::string> rows;
};
// Order as in the create table statement. Some values change form on the way: 0x00FF10 in
// BINARY(4) gains a zero byte, the bits 10101010 read as 0xAA, BIT(1) becomes 1 or 0, a TIME gets
// the date 1899-12-30, the zero day of OLE dates, and .5 of a second shows six digits. The 4001
// characters of vcl are one more than nvarchar(n) can hold.
const std::vector<ColumnValues> expectedTypes = {
    {"id", {"1", "2", "3"}},
    {"ti", {"-128", "127", "NULL"}},
    {"tiu", {"0", "255", "NULL"}},
    {"si", {"-32768", "32767", "NULL"}},
    {"siu", {"0", "65535", "NULL"}},
    {"mi", {"-8388608", "8388607", "NULL"}},
    {"miu", {"0", "16777215", "NULL"}},
    {"i", {"-2147483648", "2147483647", "NULL"}},
    {"iu", {"0", "4294967295", "NULL"}},
    {"bi", {"-9223372036854775808", "9223372036854775807", "NULL"}},
    {"biu", {"0", "18446744073709551615", "NULL"}},
    {"f", {"-1.5", "3.25", "NULL"}},
    {"d", {"0.1", "5e-324", "NULL"}},
    {"de", {"-12345678.91", "99999999.99", "NULL"}},
    {"dt", {"1753-01-01 00:00:00", "9999-12-31 00:00:00", "NULL"}},
    {"tm", {"1899-12-30 00:00:00", "1899-12-30 23:59:59", "NULL"}},
    {"dtm", {"1753-01-01 00:00:00", "9999-12-31 23:59:59", "NULL"}},
    {"ts", {"1970-01-01 00:00:01", "2038-01-19 03:14:07", "NULL"}},
    {"yr", {"1901", "2155", "NULL"}},
    {"ch", {"abc", "", "NULL"}},
    {"en", {"x", "y", "NULL"}},
    {"vc", {"Grüße ☃ 𝄞", "", "NULL"}},
    {"vcl", {repeated("é", 4001), "", "NULL"}},
    {"tx", {"it's a \"text\"", "", "NULL"}},
    {"bn", {"0x00FF1000", "0x00000000", "NULL"}},
    {"b8", {"0xAA", "0x00", "NULL"}},
    {"b1", {"1", "0", "NULL"}},
    {"vb", {"0x" + allBytes(), "0x", "NULL"}},
    {"bl", {"0x" + allBytes(), "0x", "NULL"}},
    {"dtf", {"2001-02-03 04:05:06.123456", "2001-02-03 04:05:06.500000", "NULL"}},
    {"bs", {"a\\\nb", "\\", "NULL"}},
};

// The MariaDB source is filled when the fixture is constructed. The target is left to each test,
// since one converts into a database made beforehand and the other lets the wizard make it; both
// then call expectTheSourceIn with its name.
class MySqlToLiveMsSql : public wizardtest::WizardTest {
 protected:
  // A skip returns from here with live empty, and the test body does not run. Everything that
  // dereferences live relies on that.
  void SetUp() override {
    WizardTest::SetUp();
    live = testsupport::liveMsSql();
    if (!live) GTEST_SKIP() << "no live MS SQL server (TABLORA_TEST_MSSQL)";
  }

  // Every table read back from `database` on the live server, compared with the source.
  void expectTheSourceIn(const std::string& database) {
    // Reads over a connection of its own, opened after the conversion has ended, so it sees what
    // the server stored and nothing of the converter's state.
    ado::Connection connection;
    connection.setConnectionString(testsupport::liveMsSqlConnectionString(*live, database));
    connection.Open();
    const Rows allTypes = testsupport::rowsOf(connection, "[types]", "[id]");
    // Checked before the rows are indexed. A failure leaves this function and not the test, which
    // has no further steps after it.
    ASSERT_EQ(allTypes.size(), 3u);
    for (std::size_t row = 0; row < allTypes.size(); ++row) {
      // Guards the inner loop: a column lost in the conversion would otherwise read past the end
      // of the row.
      ASSERT_EQ(allTypes[row].size(), expectedTypes.size());
      for (std::size_t column = 0; column < expectedTypes.size(); ++column) {
        const ColumnValues& expected = expectedTypes[column];
        EXPECT_EQ(allTypes[row][column], expected.rows[row]) << expected.column << ", row " << row + 1;
      }
    }
    // Ordering by position avoids having to quote the key column, whose name contains a blank.
    EXPECT_EQ(testsupport::rowsOf(connection, "[names 'with` quotes]", "1"), (Rows{{"1", "o'k", "7"}}));
    // The ids 7 and 9 must be kept; an identity column left to number the rows itself would give
    // other values. On Babelfish the insert is refused, so the table exists there but has no rows.
    EXPECT_EQ(testsupport::rowsOf(connection, "[auto id]", "[id]"),
              expectedFrom(*live, differs::identityInsertWithBlankName, Rows{{"7", "seven"}, {"9", "nine"}}, Rows{}));
    // On Babelfish the creation of this table fails, and the check makes sure that nothing was
    // left under its name: object_id gives NULL for an object that does not exist.
    if (babelfish()) {
      EXPECT_TRUE(connection.Execute("select object_id('close]]bracket')").Fields()[0].Value().isNull())
          << differs::closingBracketInNames.behaviour;
    } else {
      // Inside brackets a closing bracket is written twice, so this names the table close]bracket.
      EXPECT_EQ(testsupport::rowsOf(connection, "[close]]bracket]", "1"), (Rows{{"5"}}));
    }
    // Two customers have no code. A plain unique index in SQL Server takes NULL once, so the
    // arrival of both rows shows that the index made for code does not count NULLs as duplicates.
    EXPECT_EQ(testsupport::rowsOf(connection, "[customers]", "[id]"),
              (Rows{{"1", "A1", "Ann"}, {"2", "NULL", "Bob"}, {"3", "NULL", "Cy"}}));
    // A missing total and a total of zero must stay apart: order 11 has NULL, order 12 has 0.00.
    EXPECT_EQ(testsupport::rowsOf(connection, "[orders]", "[id]"),
              (Rows{{"10", "1", "12.50"}, {"11", "2", "NULL"}, {"12", "1", "0.00"}}));

    ado::Catalog catalog;
    // The catalogue reads through the connection opened above, so that one has to stay open until
    // the last index and key have been looked at.
    catalog.setActiveConnection(connection);
    // Applied to the names of the constraint and the referenced table, not to column names. The
    // script writes both in lower case already, so it matters only if a name with capitals is
    // used.
    const auto name = [&](const std::string& given) {
      if (live->kind != testsupport::LiveMsSqlKind::Babelfish) return given;
      return ado::lowerCase(given);  // differs::lowercasedCatalogueNames
    };
    std::vector<std::vector<std::string>> customerIndexes;
    for (const ado::Index& index : catalog.Tables().Item("customers").Indexes()) {
      // An index becomes its kind followed by its columns, such as "unique, code"; its name is
      // left out of the comparison. Primary is tested first because a primary key is unique too
      // and would otherwise be listed as "unique".
      std::vector<std::string> described{index.PrimaryKey ? "primary" : index.Unique ? "unique" : "plain"};
      for (const auto& column : index.Columns) described.push_back(column.Name);
      customerIndexes.push_back(described);
    }
    EXPECT_THAT(customerIndexes, ElementsAre(ElementsAre("primary", "id"), ElementsAre("unique", "code")));
    std::vector<std::vector<std::string>> orderIndexes;
    for (const ado::Index& index : catalog.Tables().Item("orders").Indexes()) {
      std::vector<std::string> described{index.PrimaryKey ? "primary" : index.Unique ? "unique" : "plain"};
      for (const auto& column : index.Columns) described.push_back(column.Name);
      orderIndexes.push_back(described);
    }
    // The indexes may come in any order, but the columns inside one may not: an index over total,
    // customer would serve other queries than customer, total.
    EXPECT_THAT(orderIndexes, UnorderedElementsAre(ElementsAre("primary", "id"), ElementsAre("plain", "total"),
                                                   ElementsAre("plain", "customer", "total")));
    std::vector<ado::Key> foreignKeys;
    for (const ado::Key& key : catalog.Tables().Item("orders").Keys()) {
      // A table's keys include its primary key, which the index check has covered already.
      if (key.Type == ado::adKeyForeign) foreignKeys.push_back(key);
    }
    // Compares the key as a whole. The source gives no update rule, so none is expected, while the
    // cascade on delete must have been carried over.
    EXPECT_THAT(foreignKeys, ElementsAre(ado::Key{name("fk_customer"),
                                                  ado::adKeyForeign,
                                                  name("customers"),
                                                  ado::adRICascade,
                                                  ado::adRINone,
                                                  {{"customer", "id"}}}));
    connection.Close();
  }

  bool babelfish() const { return live->kind == testsupport::LiveMsSqlKind::Babelfish; }

  // The conversion log's lines after its banner and start line: every table done, but on Babelfish
  // where a known difference stops it.
  std::vector<std::string> expectedLogLines() const {
    // Gives 12 lines on SQL Server, two for each of the six tables, and 13 on Babelfish. The two
    // known differences act unlike each other: the failed insert adds a line before "Done!", the
    // failed creation puts its error in place of "Done!".
    std::vector<std::string> lines{"Converting table 'auto id' ..... "};
    if (babelfish()) {  // differs::identityInsertWithBlankName
      lines.push_back(
          "Unexpected error while transfering data of table [auto id] - -2147217900 - cannot insert a non-DEFAULT "
          "value into column \"id\" - MS SQL Server");
    }
    // The "Done!" closes 'auto id' on both servers, also after the error above: the table was
    // made, and the run goes on to the next one.
    lines.insert(lines.end(), {"Done!", "Converting table 'close]bracket' ..... "});
    if (babelfish()) {  // differs::closingBracketInNames
      lines.push_back("Unknown error 33557097 - syntax error at or near \"]\" - MySQL Server");
    } else {
      lines.push_back("Done!");
    }
    // No difference is expected for these four, so each has a start line directly followed by
    // "Done!".
    for (const char* table : {"customers", "names 'with` quotes", "orders", "types"}) {
      lines.push_back(std::string("Converting table '") + table + "' ..... ");
      lines.push_back("Done!");
    }
    return lines;
  }

  std::optional<testsupport::LiveMsSqlServer> live;
  // Both places marked @ALL@ in the script get the 512 digits before it runs; UNHEX then turns
  // them into 256 bytes for the vb and bl columns.
  testsupport::ScratchDatabase source{
      "whole", QString::fromStdString(sourceScript).replace("@ALL@", QString::fromStdString(allBytes())).toStdString()};
  // Being members, the providers are registered before the test body opens a connection and remain
  // until the fixture is destroyed.
  ado::provider::ScopedProvider useMsSql{"SQLOLEDB.1", odbc::makeMsSqlProvider({})};
  ado::provider::ScopedProvider useMySql{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
  testsupport::TestHost host;
};

// The settings file is the sole link to the program, which runs as a process of its own. Exit
// code, log and data are then checked separately, as a table can be reported as done and still
// hold wrong values.
TEST_F(MySqlToLiveMsSql, ABatchRunOfTheProgramConvertsEveryTable) {
  // Declared first, so it is destroyed last, after the read-back at the end of the test.
  testsupport::LiveMsSqlDatabase target(*live);
  engine::MySqlDatabase src(host);
  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  src.setServer(mariaDb.host);
  src.setPortNo(static_cast<std::uint16_t>(mariaDb.port));
  src.setUserId(mariaDb.user);
  src.setPassword(mariaDb.password);
  src.setDbName(source.name());
  src.setCopyTableContent(true);
  src.setConvertRelationships(true);
  engine::MsSqlDatabase dest(host);
  dest.setServer(live->host);
  dest.setPortNo(static_cast<std::uint16_t>(live->port));
  dest.setUserId(live->user);
  dest.setPassword(live->password);
  dest.setDbName(target.name());
  const QString log = home.filePath("logs/run.txt");
  // Makes the folder that the log path points into before the program is started.
  ASSERT_TRUE(QDir(home.path()).mkpath("logs"));
  {
    sys::TextFile file = sys::TextFile::createReplacing(home.filePath("whole.dcs"));
    // The table names go in unchanged, with their blanks, quotes and bracket, so this also checks
    // that they survive being written to the settings file and read back.
    wizard::WriteSettingsFile(file, wizard::DirectionMySqlToMsSql, src, dest, sourceTables, log);
    file.Close();
  }

  const wizardtest::ProgramRun run = wizardtest::runProgram(home.path(), "whole.dcs", {}, 240'000);
  // On Babelfish the two tables with known differences report errors, which gives exit code 1. The
  // check does not end the test, so the log below can still show which table failed.
  EXPECT_EQ(run.exitCode, babelfish() ? 1 : 0) << run.standardError.toStdString();
  QFile logFile(log);
  ASSERT_TRUE(logFile.open(QIODevice::ReadOnly));
  std::vector<std::string> lines;
  // Splitting at the line feed leaves a carriage return at the end of a line, which is cut off:
  // "Done!" plus carriage return becomes "Done!". The empty piece after the last line feed is
  // dropped.
  for (const QByteArray& line : logFile.readAll().split('\n')) {
    if (!line.isEmpty()) lines.push_back((line.endsWith('\r') ? line.chopped(1) : line).toStdString());
  }
  // the banner and start line before, the end line and closing banner after
  ASSERT_EQ(lines.size(), expectedLogLines().size() + 4) << QString::fromStdString(lines.back()).toStdString();
  // Cuts off two lines at each end. The size check before it ensures that at least four lines
  // exist, so the two iterators cannot cross.
  EXPECT_THAT(std::vector<std::string>(lines.begin() + 2, lines.end() - 2), ElementsAreArray(expectedLogLines()));
  expectTheSourceIn(target.name());
}

TEST_F(MySqlToLiveMsSql, TheWizardConvertsEveryTableIntoADatabaseItCreates) {
  // The temporary object ends with this statement and only its name is kept. With the suffix it
  // becomes a name for a database that the wizard still has to create.
  const std::string created = testsupport::LiveMsSqlDatabase(*live).name() + "_wizard";
  // The database the wizard makes, dropped again at the end.
  const ado::AtScopeEnd dropped([&server = *live, &created] {
    // The drop runs during the guard's destruction, where an escaping exception would end the
    // whole test program. It also fails harmlessly when the wizard never got as far as creating
    // the database.
    try {
      ado::Connection master;
      // No database is named here, so the connection is not opened on the one about to be dropped;
      // SQL Server refuses to drop a database in use.
      master.setConnectionString(testsupport::liveMsSqlConnectionString(server));
      master.Open();
      master.Execute("drop database [" + created + "]");
    } catch (const ado::Error&) {
      // litter on the test server only
    }
  });

  auto s = services();
  // This test needs a function that really creates a database on the server, because it picks the
  // option for a new one further down.
  s.createDatabase = wizard::createServerDatabase;
  wizard = std::make_unique<wizardtest::frmWizard>(s);
  wizard->Form_Load();
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  next();
  // This direction has its own pages: 3 for the source and 4 for the destination.
  ASSERT_EQ(pageOnView(), 3);
  const testsupport::MariaDbServer& mariaDb = testsupport::mariaDb();
  const wizard::ConnectionPage from = wizard->sourcePage(wizard::DirectionMySqlToMsSql);
  from.host->setText(QString::fromStdString(mariaDb.host));
  from.port->setText(QString::number(mariaDb.port));
  from.user->setText(QString::fromStdString(mariaDb.user));
  from.password->setText(QString::fromStdString(mariaDb.password));
  control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlConnect")->click();
  const int row = control<QComboBox>(*wizard, "cmbDir2MysqlDatabases")->findText(QString::fromStdString(source.name()));
  // The row is -1 if the database is not in the list, for example after a failed connection; the
  // prompts in the message then tell why.
  ASSERT_GE(row, 0) << presenter.prompts().join(" | ").toStdString();
  control<QComboBox>(*wizard, "cmbDir2MysqlDatabases")->setCurrentIndex(row);
  next();
  ASSERT_EQ(pageOnView(), 4);
  const wizard::DestinationPage to = wizard->destinationPage(wizard::DirectionMySqlToMsSql);
  to.host->setText(QString::fromStdString(live->host));
  to.port->setText(QString::number(live->port));
  to.user->setText(QString::fromStdString(live->user));
  to.password->setText(QString::fromStdString(live->password));
  // The option and the new name are set before the connect button is clicked, so both are there
  // when its handler runs.
  control<QRadioButton>(*wizard, "opnDir2MsSqlNewDb")->click();
  control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")->setText(QString::fromStdString(created));
  control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")->click();
  // Nothing may have been asked or reported up to here. A prompt at this point would mean that the
  // connection or the new name was refused, and it could later be mistaken for one from the
  // transfer.
  ASSERT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  next();
  ASSERT_NO_FATAL_FAILURE(selectAllAndTransfer(true));

  ASSERT_FALSE(presenter.requests().empty());
  const QString summary = presenter.requests().back().prompt;
  // On Babelfish just 'close]bracket' counts as failed. 'auto id' is among the five converted ones
  // although its rows were refused, in line with the "Done!" it gets in the batch log.
  EXPECT_TRUE(summary.startsWith(babelfish()
                                     ? "Transfer Complete!\r\nNo. of converted tables: 5\r\nNo. of Failed tables: 1"
                                     : "Transfer Complete!\r\nNo. of converted tables: 6\r\nNo. of Failed tables: 0"))
      << presenter.prompts().join(" | ").toStdString();
  // The same check as after the batch run, so both routes must give the same tables, keys and
  // indexes.
  expectTheSourceIn(created);
}

}  // namespace
