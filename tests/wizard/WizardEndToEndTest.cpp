// Whole conversions driven through the wizard's own controls, from the first page to the summary,
// with the real database classes: the recorded SQL Server on the MS SQL side and the test run's
// MariaDB server on the MySQL side.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QRegularExpression>

#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using testing::Contains;
using testing::HasSubstr;

// Runs conversions in both directions by clicking the wizard's controls, then checks the message
// boxes and, where tables were transferred, reads the result back from the destination. The
// scripted database factory of WizardTest is replaced by the program's own, so connections go
// through the two providers set up here. Derived fixtures prepare the source and destination data
// in their constructors, before the wizard is loaded. A walk then follows the wizard's order:
// choose a direction, connect and pick the source database, connect the destination, select
// tables, transfer.
class WizardEndToEndTest : public WizardTest {
 protected:
  // The wizard with the program's own database classes.
  void loadWithServers() {
    // The help, web page and data folder hooks of the base fixture stay in place. The src() and
    // dest() helpers cannot be used after this, because their dynamic_cast to ScriptedDatabase
    // throws for the real classes.
    auto s = services();
    s.createDatabase = wizard::createServerDatabase;
    wizard = std::make_unique<frmWizard>(s);
    wizard->Form_Load();
  }

  // The page is passed in because MariaDB is the destination in one direction and the source in
  // the other. Call this before clicking Connect, so that the connection uses these values instead
  // of the page's built-in ones.
  void fillMariaDb(const wizard::ConnectionPage& page) const {
    const testsupport::MariaDbServer& server = testsupport::mariaDb();
    page.host->setText(QString::fromStdString(server.host));
    page.port->setText(QString::number(server.port));
    page.user->setText(QString::fromStdString(server.user));
    page.password->setText(QString::fromStdString(server.password));
  }

  static void choose(QComboBox* list, const std::string& name) {
    const int row = list->findText(QString::fromStdString(name));
    // findText gives -1 for a name that is not listed. A failed ASSERT leaves just this helper, so
    // the calling test carries on with the old selection and may report further failures.
    ASSERT_GE(row, 0) << name << " is not listed: " << itemsOf(list).join(", ").toStdString();
    list->setCurrentIndex(row);
  }

  void expectNoMessageSoFar() const {
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  }

  // The summary box, the last one shown.
  void expectSummary(int converted, int failed) const {
    ASSERT_FALSE(presenter.requests().empty());
    const ui::MessageRequest& summary = presenter.requests().back();
    // The two arg calls fill %1 and then %2, so expectSummary(2, 0) accepts "converted tables: 2",
    // "Failed tables: 0" and a time such as 00:00:03. A transfer that takes a minute or longer
    // does not match.
    const QRegularExpression expected(QStringLiteral("^Transfer Complete!\r\nNo. of converted tables: %1\r\nNo. of "
                                                     "Failed tables: %2\r\nElapsed time: 00:00:\\d\\d$")
                                          .arg(converted)
                                          .arg(failed));
    EXPECT_TRUE(expected.match(summary.prompt).hasMatch()) << summary.prompt.toStdString();
    EXPECT_EQ(summary.buttons, 64);
    EXPECT_EQ(control<QLabel>(*wizard, "lblStatus")->text(), "Conversion Completed.");
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(4)")));
  }

  // Declared before useMsSql, whose initializer calls msSql.provider(); members are destroyed in
  // reverse, so the server outlives that registration. TearDown resets the wizard before any of
  // these members go.
  testsupport::RecordedSqlServer msSql;
  ado::provider::ScopedProvider useMsSql{"SQLOLEDB.1", msSql.provider()};
  ado::provider::ScopedProvider useMySql{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};
};

// MS SQL Server to MySQL, into an existing database that already holds one of the tables.
class MsSqlToMySqlTest : public WizardEndToEndTest {
 protected:
  MsSqlToMySqlTest()
      : destination("e2e",
                    "CREATE TABLE customers (id INT NOT NULL PRIMARY KEY, name VARCHAR(40), since INT);"
                    "INSERT INTO customers VALUES (1, 'Kept', 1999)") {
    // Customer 1 exists on both sides under different names, which makes merge and overwrite give
    // different results. The second order has a null amount, and both orders refer to customers
    // that exist, so the foreign key can be built.
    msSql.database("Shop")
        .table("customers")
        .column("id", "int not null")
        .column("name", "nvarchar(40)")
        .primaryKey("PK_customers", {"id"})
        .row({1, "Ann"})
        .row({2, "Bob"})
        .table("orders")
        .column("id", "int identity")
        .column("customer", "int not null")
        .column("amount", "decimal(10,2)")
        .primaryKey("PK_orders", {"id"})
        .foreignKey("FK_orders_customers", {"customer"}, "customers", {"id"})
        .row({1, 2, "12.5"})
        .row({2, 1, nullptr});
  }

  // Page 0 to the summary; `overwrite` chooses the conversion mode.
  void convert(bool overwrite) {
    loadWithServers();
    control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
    next();
    ASSERT_EQ(pageOnView(), 1);
    // The built-in values of the page reach the recorded server: localhost, 1433, sa.
    control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")->click();
    expectNoMessageSoFar();
    choose(control<QComboBox>(*wizard, "cmbSrcExistingDatabase"), "Shop");
    next();
    ASSERT_EQ(pageOnView(), 2);
    EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList({"customers", "orders"}));
    fillMariaDb(wizard->destinationPage(wizard::DirectionMsSqlToMySql));
    // The database mode has to be chosen before Connect: a successful connection disables its
    // radio buttons, and click() does nothing on a disabled button.
    control<QRadioButton>(*wizard, "optExistingDb")->click();
    (overwrite ? control<QRadioButton>(*wizard, "opnOverwite") : control<QRadioButton>(*wizard, "opnMerge"))->click();
    control<ui::KivButtons_H>(*wizard, "cmdDestConnect")->click();
    expectNoMessageSoFar();
    choose(control<QComboBox>(*wizard, "cmbDestExistingDatabase"), destination.name());
    next();
    // A click toggles the box, so this counts on it being unchecked when the page opens.
    // selectAllAndTransfer, called with its default argument, leaves the box as it finds it.
    if (overwrite) control<QCheckBox>(*wizard, "chkConvertRelationShips")->click();
    selectAllAndTransfer();
  }

  testsupport::ScratchDatabase destination;
};

TEST_F(MsSqlToMySqlTest, MergeKeepsTheExistingTableAndAddsTheNewRows) {
  convert(false);
  // The skipped duplicate, customer 1, does not make its table count as failed.
  expectSummary(2, 0);
  ASSERT_EQ(presenter.requests().size(), 1u) << presenter.prompts().join(" | ").toStdString();
  // The existing table keeps its definition and its row; the colliding row is skipped.
  EXPECT_EQ(destination.run("SELECT id, name, since FROM customers ORDER BY id"), "1\tKept\t1999\n2\tBob\tNULL\n");
  // Results come back with tabs between columns and a newline after each row. The source value
  // 12.5 reads as 12.50 because the column keeps two decimals.
  EXPECT_EQ(destination.run("SELECT id, customer, amount FROM orders ORDER BY id"), "1\t2\t12.50\n2\t1\tNULL\n");
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstConvertedTables")), QStringList({"customers", "orders"}));
}

TEST_F(MsSqlToMySqlTest, OverwriteRebuildsTheTablesWithTheirRelationships) {
  convert(true);
  expectSummary(2, 0);
  ASSERT_EQ(presenter.requests().size(), 1u) << presenter.prompts().join(" | ").toStdString();
  // SELECT * also proves the old definition is gone: the since column no longer appears, and row 1
  // is Ann instead of Kept.
  EXPECT_EQ(destination.run("SELECT * FROM customers ORDER BY id"), "1\tAnn\n2\tBob\n");
  EXPECT_EQ(destination.run("SELECT id, customer, amount FROM orders ORDER BY id"), "1\t2\t12.50\n2\t1\tNULL\n");
  // KEY_COLUMN_USAGE lists primary key columns as well, with a null referenced table; the last
  // condition leaves the foreign key alone.
  EXPECT_EQ(destination.run("SELECT REFERENCED_TABLE_NAME FROM information_schema.KEY_COLUMN_USAGE "
                            "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'orders' "
                            "AND REFERENCED_TABLE_NAME IS NOT NULL"),
            "customers\n");
}

// MySQL to MS SQL Server, into a database the wizard creates.
class MySqlToMsSqlTest : public WizardEndToEndTest {
 protected:
  // The null price and the table without a primary key are deliberate cases for the transfer.
  MySqlToMsSqlTest()
      : source("src",
               "CREATE TABLE items (id INT NOT NULL PRIMARY KEY, label VARCHAR(30), price DECIMAL(8,2));"
               "INSERT INTO items VALUES (1, 'bolt', 0.25), (2, 'nut', NULL);"
               "CREATE TABLE notes (body TEXT);"
               "INSERT INTO notes VALUES ('first'), ('second')") {}

  testsupport::ScratchDatabase source;
};

TEST_F(MySqlToMsSqlTest, ConvertsIntoANewDatabase) {
  loadWithServers();
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  next();
  ASSERT_EQ(pageOnView(), 3);
  fillMariaDb(wizard->sourcePage(wizard::DirectionMySqlToMsSql));
  control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlConnect")->click();
  expectNoMessageSoFar();
  choose(control<QComboBox>(*wizard, "cmbDir2MysqlDatabases"), source.name());
  next();
  ASSERT_EQ(pageOnView(), 4);
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList({"items", "notes"}));
  // The page's built-in values reach the recorded server; the new database's name is padded.
  ASSERT_TRUE(control<QRadioButton>(*wizard, "opnDir2MsSqlNewDb")->isChecked());
  control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")->setText("  Archive  ");
  control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")->click();
  expectNoMessageSoFar();
  // Connect in new-database mode creates the database at once, before the transfer starts, and
  // under the name without its surrounding spaces.
  ASSERT_TRUE(msSql.hasDatabase("Archive"));
  EXPECT_THAT(msSql.statements(), Contains("Create Database [Archive]"));
  next();
  selectAllAndTransfer();

  expectSummary(2, 0);
  ASSERT_EQ(presenter.requests().size(), 1u) << presenter.prompts().join(" | ").toStdString();
  const testsupport::RecordedTable& items = msSql.table("Archive", "items");
  // Must hold before the indexing below: rows[0][1] is the label of item 1 and rows[1][2] the
  // missing price of item 2.
  ASSERT_EQ(items.rows.size(), 2u);
  EXPECT_EQ(items.rows[0][1].toText(), "bolt");
  EXPECT_TRUE(items.rows[1][2].isNull());
  EXPECT_EQ(msSql.table("Archive", "notes").rows.size(), 2u);
}

TEST_F(MySqlToMsSqlTest, ADatabaseThatExistsIsReportedAndNotCreated) {
  // Put on the recorded server before the wizard connects, so that the name typed later collides
  // with it.
  msSql.database("Archive");
  loadWithServers();
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  next();
  fillMariaDb(wizard->sourcePage(wizard::DirectionMySqlToMsSql));
  control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlConnect")->click();
  choose(control<QComboBox>(*wizard, "cmbDir2MysqlDatabases"), source.name());
  next();
  ASSERT_EQ(pageOnView(), 4);
  control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")->setText("Archive");
  control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")->click();
  // Exactly one message also shows that connecting to the source raised none, and it guards the
  // [0] below.
  ASSERT_EQ(presenter.requests().size(), 1u);
  EXPECT_EQ(presenter.requests()[0].prompt, "Database Archive already exists.");
  EXPECT_EQ(presenter.requests()[0].title, "MS SQL Server");
  // The button and the name field stay enabled after the refusal, so the user can type another
  // name and try again.
  EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")));
  EXPECT_TRUE(enabled(control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")));
}

}  // namespace
}  // namespace wizardtest
