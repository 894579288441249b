// The wizard used with the keyboard, in a shown, active window: where the focus starts and where
// Connect leaves it, the order of the Tab key, and Enter on a focused button.
#include <QApplication>
#include <QCheckBox>
#include <QTest>

#include "tests/wizard/WizardFixture.h"
#include "wizard/frmSchedule.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

class KeyboardTest : public WizardTest {
 protected:
  // The wizard as the user gets it: loaded, on screen, and the active window.
  void showLoaded() {
    load();
    wizard->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(wizard.get()));
  }

  // Where the Tab key goes from `from` (a shown control that has the focus).
  QWidget* afterTab(QWidget* from) const {
    from->setFocus();
    QTest::keyClick(from, Qt::Key_Tab);
    return QApplication::focusWidget();
  }

  // The control the next Space or Enter would press, once the wizard is the active window again
  // (the wait window takes that from it for a while).
  QWidget* focused() const { return wizard->focusWidget(); }
};

TEST_F(KeyboardTest, TheWindowOpensWithTheFocusOnTheChosenDirection) {
  struct Case {
    const char* name;
    std::optional<QByteArray> config;
    bool direction1;
  };
  const std::vector<Case> cases = {
      {"no config", std::nullopt, true},
      {"mysql saved", "mysql\r\nfalse\r\n3306\r\nh\r\nu\r\n\r\n1433\r\nh\r\nu\r\n\r\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(configPath());
    if (c.config) writeConfig(*c.config);
    showLoaded();
    EXPECT_EQ(focused(), c.direction1 ? wizard->optMsSqlToMySql : wizard->optMySqlToMsSql);
    // Space there keeps the direction and asks nothing.
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(wizard->optMsSqlToMySql->isChecked(), c.direction1);
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
    wizard.reset();
  }
}

// Connect pressed with the keyboard disables itself: the focus must not fall to the next button
// of the Tab order, Cancel, where the next Space asks to exit.
TEST_F(KeyboardTest, ConnectLeavesTheFocusWithTheUserNeverOnCancel) {
  enum class Mode { Source, Existing, Create };
  enum class Expected { List, Next };
  struct Case {
    int page;
    Mode mode;
    Expected focus;
  };
  const std::vector<Case> cases = {
      {1, Mode::Source, Expected::List},   {3, Mode::Source, Expected::List}, {2, Mode::Existing, Expected::List},
      {4, Mode::Existing, Expected::List}, {2, Mode::Create, Expected::Next}, {4, Mode::Create, Expected::Next},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.page) + (c.mode == Mode::Create ? ", create" : ""));
    showLoaded();
    const auto direction = c.page <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
    reach(direction, c.page);
    const wizard::ConnectionPage page =
        c.mode == Mode::Source ? wizard->sourcePage(direction) : wizard->destinationPage(direction);
    if (c.mode == Mode::Existing) wizard->destinationPage(direction).existing->click();
    if (c.mode == Mode::Create) wizard->destinationPage(direction).newName->setText("copy");
    page.user->setText("u");
    page.connect->setFocus();
    QTest::keyClick(page.connect, Qt::Key_Space);
    ASSERT_FALSE(enabled(page.connect)) << presenter.prompts().join(" | ").toStdString();

    EXPECT_EQ(focused(), c.focus == Expected::List ? static_cast<QWidget*>(page.databases) : wizard->cmdNav[3]);
    wizard.reset();
  }
}

TEST_F(KeyboardTest, AFailedConnectLeavesTheFocusWhereItWas) {
  script.databases = std::nullopt;  // the object has reported why
  showLoaded();
  reach(DirectionMsSqlToMySql, 2);
  wizard->optExistingDb->click();
  for (QWidget* was : {static_cast<QWidget*>(wizard->cmdDestConnect), static_cast<QWidget*>(wizard->txtDestPassword)}) {
    was->setFocus();
    wizard->cmdDestConnect->click();
    EXPECT_TRUE(enabled(wizard->cmdDestConnect));
    EXPECT_EQ(focused(), was);
  }
}

// Disconnect disables itself and then the database list, the next stops of the Tab order.
TEST_F(KeyboardTest, DisconnectHandsTheFocusToConnect) {
  for (const int number : {1, 2, 3, 4}) {
    SCOPED_TRACE("page " + std::to_string(number));
    showLoaded();
    const auto direction = number <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
    const bool source = number == 1 || number == 3;
    reach(direction, source ? number : number - 1);
    connectSource();
    if (!source) {
      next();
      connectDestination();
    }
    ASSERT_EQ(pageOnView(), number);
    const wizard::ConnectionPage page = source ? wizard->sourcePage(direction) : wizard->destinationPage(direction);
    page.disconnect->setFocus();
    QTest::keyClick(page.disconnect, Qt::Key_Space);
    ASSERT_TRUE(enabled(page.connect));
    EXPECT_EQ(focused(), page.connect);
    wizard.reset();
  }
}

// A transfer disables its button and everything but Cancel: Enter pressed once too often on the
// boxes it shows must not land on Cancel.
TEST_F(KeyboardTest, ATransferKeepsTheFocusOffCancel) {
  showLoaded();
  reach(DirectionMsSqlToMySql, 6);
  QWidget* during = nullptr;
  script.transfer = [&](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
    src().events().ConversionStarted(1, false);
    during = focused();
    src().events().TableConversionStarted("orders");
    src().events().TableConversionSuccessed("orders");
    src().events().ConversionEnded();
  };
  wizard->cmdTransferTables->setFocus();
  QTest::keyClick(wizard->cmdTransferTables, Qt::Key_Return);
  EXPECT_EQ(during, wizard->lstSelectedTables);
  EXPECT_EQ(focused(), wizard->lstSelectedTables);
  EXPECT_EQ(presenter.prompts().size(), 1) << "the summary only";
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
  showLoaded();
  wizard->cmdNav[3]->setFocus();
  QTest::keyClick(wizard->cmdNav[3], Qt::Key_Return);
  EXPECT_EQ(pageOnView(), 1);
  EXPECT_EQ(focused(), wizard->cmdNav[3]);

  presenter.script({ui::MessageAnswer::No});
  wizard->cmdNav[1]->setFocus();
  QTest::keyClick(wizard->cmdNav[1], Qt::Key_Enter);
  EXPECT_EQ(presenter.prompts(), QStringList{"Are you sure you want to exit?"});
  EXPECT_EQ(pageOnView(), 1);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonOfTheSchedulingDialog) {
  showLoaded();
  reach(DirectionMsSqlToMySql, 6);
  wizard->cmdSchedule->setFocus();
  QTest::keyClick(wizard->cmdSchedule, Qt::Key_Return);
  auto* dialog = wizard->findChild<wizard::frmSchedule*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  // Save with an empty name: its message, and the focus on the name.
  dialog->cmdSchedule->setFocus();
  QTest::keyClick(dialog->cmdSchedule, Qt::Key_Return);
  EXPECT_EQ(presenter.prompts(), QStringList{"Please enter a valid task name"});
  EXPECT_EQ(dialog->focusWidget(), dialog->txtTaskName);
  dialog->cmdCancel->setFocus();
  QTest::keyClick(dialog->cmdCancel, Qt::Key_Return);
  EXPECT_FALSE(dialog->isVisible());
}

TEST_F(KeyboardTest, OnThePageOfTheMsSqlSourceTabGoesFromPortToWindowsAuthenticationToConnect) {
  showLoaded();
  reach(DirectionMsSqlToMySql, 1);
  EXPECT_EQ(afterTab(wizard->txtSrcPortnumber), wizard->chkWinAuth);
  EXPECT_EQ(afterTab(wizard->chkWinAuth), wizard->cmdSrcConnect);
  // Disconnect and the database list are disabled until connected: Connect leads to the bar.
  EXPECT_EQ(afterTab(wizard->cmdSrcConnect), wizard->cmdNav[1]);
}

// Every page, every control that takes the Tab key, in the order of the Tab key: the page top to
// bottom (the buttons at the right after the boxes beside them), then the bar left to right.
TEST_F(KeyboardTest, TheTabOrderOfEveryPageFollowsTheScreen) {
  load();
  frmWizard& w = *wizard;
  const std::vector<QWidget*> bar = {w.cmdNav[1], w.cmdNav[2], w.cmdNav[3], w.cmdNav[4]};
  const std::vector<std::vector<QWidget*>> pages = {
      {w.optMsSqlToMySql, w.optMySqlToMsSql},
      {w.txtSrcHost, w.txtSrcUsername, w.txtSrcPassword, w.txtSrcPortnumber, w.chkWinAuth, w.cmdSrcConnect,
       w.cmdSrcDisconnect, w.cmbSrcExistingDatabase},
      {w.txtDestHost, w.txtDestUserName, w.txtDestPassword, w.txtDestPortNumber, w.cmdDestConnect, w.cmdDestDisconnect,
       w.optExistingDb, w.cmbDestExistingDatabase, w.optNewDb, w.txtDestNewDbName, w.opnMerge, w.opnOverwite},
      {w.txtDir2MysqlHost, w.txtDir2MysqlUsername, w.txtDir2MysqlPassword, w.txtDir2MysqlPortNo, w.cmdDir2MysqlConnect,
       w.cmdDir2MysqlDisconnect, w.cmbDir2MysqlDatabases},
      {w.txtDir2MsSqlHost, w.txtDir2MsSqlUsername, w.txtDir2MsSqlPassword, w.txtDir2MsSqlPortNo, w.chkDir2MsSqlAuth,
       w.cmdDir2MsSqlConnect, w.cmdDir2MsSqlDisconnect, w.opnDir2MsSqlExistingDb, w.cmbDir2MsSqlExistingDatabase,
       w.opnDir2MsSqlNewDb, w.txtDir2MsSqlNewDatabase, w.opnDir2MsSqlMerge, w.opnDir2MsSqlOverwite},
      {w.lstSrcTables, w.cmdSLR, w.cmdMLR, w.cmdSRL, w.cmdMRL, w.lstDestTables, w.chkConvertDefOnly,
       w.chkReplaceSpaceWithUnderscore, w.chkConvertRelationShips},
      {w.lstSelectedTables, w.lstConvertedTables, w.cmdTransferTables, w.cmdSchedule},
  };
  for (std::size_t number = 0; number < pages.size(); ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    QGroupBox* page = w.fraStep[number];
    // Once round the ring from the page's first control: its stops and the bar's.
    QWidget* first = pages[number].front();
    std::vector<QWidget*> stops = {first};
    for (QWidget* next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
      const bool onPage = page->isAncestorOf(next) || w.picNav->isAncestorOf(next);
      if (onPage && (next->focusPolicy() & Qt::TabFocus) != 0) stops.push_back(next);
    }
    std::vector<QWidget*> expected = pages[number];
    expected.insert(expected.end(), bar.begin(), bar.end());
    EXPECT_EQ(stops, expected);
  }
}

}  // namespace
}  // namespace wizardtest
