/*
 * Checks what entering and leaving a page does to the wizard's data: guards that refuse Next,
 * boxes filled with built-in or saved values, and choices handed on to the source and destination
 * database objects. A test loads the window, walks to a page with reach(), sets controls or the
 * scripted replies of the engine, clicks Next, and then compares the controls, dbSrc and dbDest
 * with what it expects. Replies must be scripted before the step that asks for them. Tests that
 * run over a table of cases load again for each case.
 */
#include <QCheckBox>

#include "tests/wizard/WizardFixture.h"
#include "wizard/Encryptor.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

class PageEntryTest : public WizardTest {
 protected:
  // What a refused guard must leave as it was.
  struct Snapshot {
    int page;
    QString title;
    QString caption;
    std::string sourceDb;
    std::string destinationDb;
    QStringList available;
    QStringList selected;
    QStringList queue;
    // Being optional, a list that was never set compares as different from one that was set but is
    // empty.
    std::optional<engine::NameList> colTables;
    bool finish;
    // Compares all fields, so a field added above takes part without further work here, but
    // snapshot() has to fill it.
    bool operator==(const Snapshot&) const = default;
  };
  // Fills the fields by position, so the order must follow Snapshot; two lists swapped here would
  // still compile. Both database objects are dereferenced, so call it only when they exist, as
  // after reach().
  Snapshot snapshot() const {
    return {pageOnView(),
            control<QLabel>(*wizard, "lblTitle")->text(),
            wizard->windowTitle(),
            wizard->dbSrc->DbName(),
            wizard->dbDest->DbName(),
            itemsOf(control<QListWidget>(*wizard, "lstSrcTables")),
            itemsOf(control<QListWidget>(*wizard, "lstDestTables")),
            itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")),
            wizard->colTables,
            enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(4)"))};
  }
};

TEST_F(PageEntryTest, EveryGuardShowsItsMessageAndLeavesTheWizardAsItWas) {
  struct Case {
    const char* name;
    wizard::Direction direction;
    int page;
    // Runs on the page that reach() stopped at, and sets up the one condition the guard should
    // refuse.
    std::function<void()> prepare;
    const char* message;
    std::int32_t style;
  };
  const auto none = [] {};
  // The lambdas look their controls up when they run, inside the loop below, so they act on the
  // window loaded for their own case.
  const std::vector<Case> cases = {
      {"source page 1 not connected", DirectionMsSqlToMySql, 1, none, "Please click connect to database button", 0},
      {"source page 3 not connected", DirectionMySqlToMsSql, 3, none, "Please click connect to database button", 0},
      {"source page 1 after Disconnect", DirectionMsSqlToMySql, 1,
       [this] {
         connectSource();
         control<ui::KivButtons_H>(*wizard, "cmdSrcDisconnect")->click();
       },
       "Please click connect to database button", 0},
      {"page 2, new database not created", DirectionMsSqlToMySql, 2, none, "Please click create database button first",
       0},
      {"page 2, existing database not connected", DirectionMsSqlToMySql, 2,
       [this] { control<QRadioButton>(*wizard, "optExistingDb")->click(); }, "Please click connect to database button",
       0},
      {"page 2, created without a name", DirectionMsSqlToMySql, 2,
       [this] {
         // Created first, so that the guard for a missing database is passed and the empty name is
         // what refuses.
         createDestination();
         control<QLineEdit>(*wizard, "txtDestNewDbName")->clear();
       },
       "Please enter a valid database name", 0},
      {"page 4, new database not created", DirectionMySqlToMsSql, 4, none, "Please click create database button", 64},
      {"page 4, existing database not connected", DirectionMySqlToMsSql, 4,
       [this] { control<QRadioButton>(*wizard, "opnDir2MsSqlExistingDb")->click(); },
       "Please click connect to database button", 64},
      {"page 4, created without a name", DirectionMySqlToMsSql, 4,
       [this] {
         // As on page 2, the database has to exist before the empty name can be the reason.
         createDestination();
         control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase")->clear();
       },
       "Please enter a valid Database Name", 64},
      {"page 5 of direction 1, nothing selected", DirectionMsSqlToMySql, 5, none,
       "Please select at least one table to convert", 64},
      {"page 5 of direction 2 after a first visit of page 6", DirectionMySqlToMsSql, 5,
       [this] {
         // The visit to page 6 copies "orders" into lstSelectedTables and colTables. After Back
         // and clear(), that older selection must neither let Next through nor be changed by the
         // refusal.
         control<QListWidget>(*wizard, "lstDestTables")->addItem("orders");
         next();
         back();
         control<QListWidget>(*wizard, "lstDestTables")->clear();
       },
       "Please select at least one table to convert", 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load();
    reach(c.direction, c.page);
    c.prepare();
    // Cleared after the preparation, so that the requests counted below come from next() alone.
    presenter.clear();
    const Snapshot before = snapshot();
    // Reaching page 2 or later has already listed the tables, so the count is compared with its
    // earlier value and not with zero.
    const int listings = src().tableListings;
    next();
    ASSERT_EQ(presenter.requests().size(), 1u);
    EXPECT_EQ(presenter.requests()[0].prompt, c.message);
    EXPECT_EQ(presenter.requests()[0].buttons, c.style);
    EXPECT_EQ(presenter.requests()[0].title, "Tablora");
    EXPECT_TRUE(snapshot() == before);
    EXPECT_EQ(src().tableListings, listings);
  }
}

TEST_F(PageEntryTest, EmptyBoxesTakeTheBuiltInValuesWithoutConfig) {
  struct Case {
    wizard::Direction direction;
    int page;
    std::vector<std::pair<const char*, const char*>> boxes;  // a box by name, its text
  };
  // The user and port follow the kind of server, not its role: pages 1 and 4 expect "sa" and 1433,
  // pages 2 and 3 "root" and 3306.
  const std::vector<Case> cases = {
      {DirectionMsSqlToMySql,
       1,
       {{"txtSrcHost", "localhost"}, {"txtSrcUsername", "sa"}, {"txtSrcPortnumber", "1433"}, {"txtSrcPassword", ""}}},
      {DirectionMsSqlToMySql,
       2,
       {{"txtDestHost", "localhost"},
        {"txtDestUserName", "root"},
        {"txtDestPortNumber", "3306"},
        {"txtDestPassword", ""}}},
      {DirectionMySqlToMsSql,
       3,
       {{"txtDir2MysqlHost", "localhost"},
        {"txtDir2MysqlUsername", "root"},
        {"txtDir2MysqlPortNo", "3306"},
        {"txtDir2MysqlPassword", ""}}},
      {DirectionMySqlToMsSql,
       4,
       {{"txtDir2MsSqlHost", "localhost"},
        {"txtDir2MsSqlUsername", "sa"},
        {"txtDir2MsSqlPortNo", "1433"},
        {"txtDir2MsSqlPassword", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    load();
    reach(c.direction, c.page);
    for (const auto& [box, text] : c.boxes) EXPECT_EQ(control<QLineEdit>(*wizard, box)->text(), text);
  }
}

TEST_F(PageEntryTest, SavedValuesFillThePagesOfTheSavedSourceKindOnly) {
  const wizard::Encryptor encryptor;
  // The order of the lines matters: the source kind, a "false" that this test does not check, then
  // port, host, user and password of the source, and the same four for the destination. So the
  // third line, 3307, must end up in txtDir2MysqlPortNo and the seventh, 1444, in
  // txtDir2MsSqlPortNo. Passwords are stored encrypted, while the boxes must show them in plain
  // text.
  writeConfig("mysql\r\nfalse\r\n3307\r\nmysql.lan\r\nreader\r\n" + encryptor.Encrypt("Src pw 1").toUtf8() +
              "\r\n1444\r\nmssql.lan\r\nwriter\r\n" + encryptor.Encrypt("Dest-pw").toUtf8() + "\r\n");
  load();
  // Direction 1 does not match the saved kind: built-in values.
  reach(DirectionMsSqlToMySql, 2);
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcHost")->text(), "localhost");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcPassword")->text(), "");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestHost")->text(), "localhost");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestUserName")->text(), "root");
  // Direction 2 does: the saved values, passwords unscrambled.
  back();
  // The second Back goes from page 1 to page 0, where the direction is chosen; the same window
  // then takes the other road.
  back();
  reach(DirectionMySqlToMsSql, 4);
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MysqlHost")->text(), "mysql.lan");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MysqlUsername")->text(), "reader");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MysqlPassword")->text(), "Src pw 1");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MysqlPortNo")->text(), "3307");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MsSqlHost")->text(), "mssql.lan");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MsSqlUsername")->text(), "writer");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MsSqlPassword")->text(), "Dest-pw");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDir2MsSqlPortNo")->text(), "1444");
}

TEST_F(PageEntryTest, ABoxTheUserFilledKeepsItsTextOnEveryEntry) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  control<QLineEdit>(*wizard, "txtSrcHost")->setText("db.example");
  // A single space counts as text and must stay. Only the port box, cleared below, is empty and
  // takes its built-in value again.
  control<QLineEdit>(*wizard, "txtSrcUsername")->setText(" ");
  control<QLineEdit>(*wizard, "txtSrcPortnumber")->clear();
  // Going back to page 0 and forward again enters page 1 a second time, which is when empty boxes
  // are filled.
  back();
  next();
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcHost")->text(), "db.example");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcUsername")->text(), " ");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcPortnumber")->text(), "1433");
}

TEST_F(PageEntryTest, EnteringTheDestinationPageHandsTheSourceChoiceOnAndListsItsTables) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  control<QLineEdit>(*wizard, "txtSrcHost")->setText("sql01");
  connectSource({"shop", "stock"});
  // Index 1 is the second of the two names, "stock", so a wizard that always took the first would
  // be found out.
  control<QComboBox>(*wizard, "cmbSrcExistingDatabase")->setCurrentIndex(1);
  next();
  ASSERT_EQ(pageOnView(), 2);
  EXPECT_EQ(src().DbName(), "stock");
  EXPECT_EQ(src().Server(), "sql01");
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestNewDbName")->text(), "stock");
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList({"customers", "orders"}));
  EXPECT_EQ(control<QListWidget>(*wizard, "lstSrcTables")->currentRow(), 0);

  // Coming back replaces a typed name and rebuilds the table page: the selection made there is lost.
  back();
  // Nothing has been created under the typed name yet, so the next entry may replace it with the
  // source's name. A created database keeps its name, as the next test shows.
  control<QLineEdit>(*wizard, "txtDestNewDbName")->setText("typed");
  next();
  EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestNewDbName")->text(), "stock");
  // Needed to get past the guard of page 2 and on to the table page.
  createDestination();
  next();
  control<QListWidget>(*wizard, "lstDestTables")->addItem("orders");
  // Two Backs lead from page 5 over page 2 to page 1; the Next after them enters page 2 again, and
  // that entry rebuilds the lists.
  back();
  back();
  next();
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstDestTables")), QStringList());
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList({"customers", "orders"}));
}

TEST_F(PageEntryTest, ADatabaseCreatedOnTheDestinationPageKeepsItsName) {
  for (const wizard::Direction direction : {DirectionMsSqlToMySql, DirectionMySqlToMsSql}) {
    SCOPED_TRACE(direction);
    load();
    reach(direction, direction == DirectionMsSqlToMySql ? 2 : 4);
    QLineEdit* newName = direction == DirectionMsSqlToMySql ? control<QLineEdit>(*wizard, "txtDestNewDbName")
                                                            : control<QLineEdit>(*wizard, "txtDir2MsSqlNewDatabase");
    // Differs from the source's database name, which entering the page would otherwise put in this
    // box.
    newName->setText("archive");
    createDestination();
    // Leaves the destination page and enters it again from the source page: 2, 5, 2, 1, 2 in the
    // first direction and 4, 5, 4, 3, 4 in the second. The last entry is the one that could
    // overwrite the name.
    next();
    back();
    back();
    next();
    EXPECT_EQ(newName->text(), "archive");
    // Passing the page once more hands the name in the box to the destination object.
    next();
    ASSERT_EQ(pageOnView(), 5);
    EXPECT_EQ(wizard->dbDest->DbName(), "archive");
  }
}

TEST_F(PageEntryTest, ASourceWithoutTablesStillLeadsOnWithAnEmptyList) {
  // A list that is present but empty means the tables were read and there are none. The next test
  // uses std::nullopt for tables that could not be read.
  script.tables = engine::NameList{};
  load();
  reach(DirectionMySqlToMsSql, 4);
  EXPECT_EQ(pageOnView(), 4);
  EXPECT_EQ(control<QListWidget>(*wizard, "lstSrcTables")->count(), 0);
  EXPECT_EQ(control<QListWidget>(*wizard, "lstSrcTables")->currentRow(), -1);
  EXPECT_TRUE(presenter.requests().empty());
}

TEST_F(PageEntryTest, ASourceWhoseTablesCannotBeReadKeepsTheWizardOnTheSourcePage) {
  struct Case {
    const char* name;
    std::optional<ado::Error> error;
    QStringList prompts;  // the object itself reports a connection failure
  };
  // In the second case the prompt is built from the error's number and description; its source,
  // "Catalog", does not appear.
  const std::vector<Case> cases = {
      {"connection failed", std::nullopt, {}},
      {"catalogue failed",
       ado::Error(ado::errc::ErrorsInCommand, "Catalog", "Invalid object name"),
       {"Unkown error -2147217900 - Invalid object name"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    load();
    reach(DirectionMsSqlToMySql, 1);
    connectSource();
    // A marker entry: it survives only if the old list is left alone until the new tables have
    // been read.
    control<QListWidget>(*wizard, "lstSrcTables")->addItem("kept");
    // Set after connecting, so that only the listing started by Next fails.
    script.tables = std::nullopt;
    script.tablesError = c.error;
    presenter.clear();
    next();
    EXPECT_EQ(pageOnView(), 1);
    EXPECT_EQ(presenter.prompts(), c.prompts);
    for (const auto& request : presenter.requests()) EXPECT_EQ(request.buttons, 16);
    // Page 2 must not be filled even in part: a wizard that filled the boxes before listing the
    // tables would leave "localhost" here.
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestHost")->text(), "");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestNewDbName")->text(), "");
    EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSrcTables")), QStringList{"kept"});
    // The script is kept across load(), so it is reset for the next case.
    script = Script{};
  }
}

TEST_F(PageEntryTest, TheTablePageNamesTheDestinationDatabaseOfEitherMode) {
  struct Case {
    wizard::Direction direction;
    bool existing;
    std::string database;
  };
  // An existing database is the one picked in the combo box, "shop_copy" at index 1. A new one
  // takes the name of the source database, "shop", which entering the destination page put in the
  // name box.
  const std::vector<Case> cases = {
      {DirectionMsSqlToMySql, true, "shop_copy"},
      {DirectionMsSqlToMySql, false, "shop"},
      {DirectionMySqlToMsSql, true, "shop_copy"},
      {DirectionMySqlToMsSql, false, "shop"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.direction) + (c.existing ? " existing" : " new"));
    load();
    reach(c.direction, c.direction == DirectionMsSqlToMySql ? 2 : 4);
    if (c.existing) {
      // Connected before the choice is made, since a combo box without a second entry cannot take
      // index 1.
      connectDestination();
      (c.direction == DirectionMsSqlToMySql ? control<QComboBox>(*wizard, "cmbDestExistingDatabase")
                                            : control<QComboBox>(*wizard, "cmbDir2MsSqlExistingDatabase"))
          ->setCurrentIndex(1);
    } else {
      createDestination();
    }
    next();
    ASSERT_EQ(pageOnView(), 5);
    EXPECT_EQ(dest().DbName(), c.database);
  }
}

TEST_F(PageEntryTest, TheLastPageTakesTheSelectedTablesInTheirOrderAndTheOptions) {
  struct Case {
    bool definitionsOnly;
    bool replaceSpaces;
    bool relationships;
  };
  // Four of the eight combinations are enough to show each pair of options with all four pairs of
  // values, so a check box wired to the wrong option fails in at least one case.
  const std::vector<Case> cases = {
      {false, false, false}, {true, true, false}, {false, true, true}, {true, false, true}};
  for (const Case& c : cases) {
    // Gives three digits, such as 110 for the second case.
    SCOPED_TRACE(std::to_string(c.definitionsOnly) + std::to_string(c.replaceSpaces) + std::to_string(c.relationships));
    load();
    reach(DirectionMySqlToMsSql, 5);
    // Changed while page 5 is on view, long after the source page was left; the source object must
    // still have "stock" once page 6 is reached.
    control<QComboBox>(*wizard, "cmbDir2MysqlDatabases")->setCurrentIndex(1);
    // Out of alphabetical order, so that sorting on the way to page 6 would show.
    control<QListWidget>(*wizard, "lstDestTables")->addItems({"B", "A"});
    control<QCheckBox>(*wizard, "chkConvertDefOnly")->setChecked(c.definitionsOnly);
    control<QCheckBox>(*wizard, "chkReplaceSpaceWithUnderscore")->setChecked(c.replaceSpaces);
    control<QCheckBox>(*wizard, "chkConvertRelationShips")->setChecked(c.relationships);
    next();
    ASSERT_EQ(pageOnView(), 6);
    EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")), QStringList({"B", "A"}));
    EXPECT_EQ(wizard->colTables, names({"B", "A"}));
    EXPECT_EQ(src().DbName(), "stock");
    // The check box means the opposite of the property: with definitions only, as in the second
    // case, CopyTableContent() must be false.
    EXPECT_EQ(src().CopyTableContent(), !c.definitionsOnly);
    EXPECT_EQ(src().ReplaceSpaceWithUnderscore(), c.replaceSpaces);
    EXPECT_EQ(src().ConvertRelationships(), c.relationships);
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(4)")));
  }
}

}  // namespace
}  // namespace wizardtest
