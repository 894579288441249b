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
    EXPECT_EQ(focused(), c.direction1 ? control<QRadioButton>(*wizard, "optMsSqlToMySql")
                                      : control<QRadioButton>(*wizard, "optMySqlToMsSql"));
    // Space there keeps the direction and asks nothing.
    QTest::keyClick(focused(), Qt::Key_Space);
    EXPECT_EQ(control<QRadioButton>(*wizard, "optMsSqlToMySql")->isChecked(), c.direction1);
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

    EXPECT_EQ(focused(), c.focus == Expected::List ? static_cast<QWidget*>(page.databases)
                                                   : control<ui::KivButtons_H>(*wizard, "cmdNav(3)"));
    wizard.reset();
  }
}

TEST_F(KeyboardTest, AFailedConnectLeavesTheFocusWhereItWas) {
  script.databases = std::nullopt;  // the object has reported why
  showLoaded();
  reach(DirectionMsSqlToMySql, 2);
  control<QRadioButton>(*wizard, "optExistingDb")->click();
  for (QWidget* was : {static_cast<QWidget*>(control<ui::KivButtons_H>(*wizard, "cmdDestConnect")),
                       static_cast<QWidget*>(control<QLineEdit>(*wizard, "txtDestPassword"))}) {
    was->setFocus();
    control<ui::KivButtons_H>(*wizard, "cmdDestConnect")->click();
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDestConnect")));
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
  control<ui::KivButtons_H>(*wizard, "cmdTransferTables")->setFocus();
  QTest::keyClick(control<ui::KivButtons_H>(*wizard, "cmdTransferTables"), Qt::Key_Return);
  EXPECT_EQ(during, control<QListWidget>(*wizard, "lstSelectedTables"));
  EXPECT_EQ(focused(), control<QListWidget>(*wizard, "lstSelectedTables"));
  EXPECT_EQ(presenter.prompts().size(), 1) << "the summary only";
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButton) {
  showLoaded();
  control<ui::KivButtons_H>(*wizard, "cmdNav(3)")->setFocus();
  QTest::keyClick(control<ui::KivButtons_H>(*wizard, "cmdNav(3)"), Qt::Key_Return);
  EXPECT_EQ(pageOnView(), 1);
  EXPECT_EQ(focused(), control<ui::KivButtons_H>(*wizard, "cmdNav(3)"));

  presenter.script({ui::MessageAnswer::No});
  control<ui::KivButtons_H>(*wizard, "cmdNav(1)")->setFocus();
  QTest::keyClick(control<ui::KivButtons_H>(*wizard, "cmdNav(1)"), Qt::Key_Enter);
  EXPECT_EQ(presenter.prompts(), QStringList{"Are you sure you want to exit?"});
  EXPECT_EQ(pageOnView(), 1);
}

TEST_F(KeyboardTest, EnterPressesTheFocusedButtonOfTheSchedulingDialog) {
  showLoaded();
  reach(DirectionMsSqlToMySql, 6);
  control<ui::KivButtons_H>(*wizard, "cmdSchedule")->setFocus();
  QTest::keyClick(control<ui::KivButtons_H>(*wizard, "cmdSchedule"), Qt::Key_Return);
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
  EXPECT_EQ(afterTab(control<QLineEdit>(*wizard, "txtSrcPortnumber")), control<QCheckBox>(*wizard, "chkWinAuth"));
  EXPECT_EQ(afterTab(control<QCheckBox>(*wizard, "chkWinAuth")), control<ui::KivButtons_H>(*wizard, "cmdSrcConnect"));
  // Disconnect and the database list are disabled until connected: Connect leads to the bar.
  EXPECT_EQ(afterTab(control<ui::KivButtons_H>(*wizard, "cmdSrcConnect")),
            control<ui::KivButtons_H>(*wizard, "cmdNav(1)"));
}

// Every page, every control that takes the Tab key, in the order of the Tab key: the page top to
// bottom (the buttons at the right after the boxes beside them), then the bar left to right.
TEST_F(KeyboardTest, TheTabOrderOfEveryPageFollowsTheScreen) {
  load();
  frmWizard& w = *wizard;
  const std::vector<QWidget*> bar = {
      control<ui::KivButtons_H>(w, "cmdNav(1)"), control<ui::KivButtons_H>(w, "cmdNav(2)"),
      control<ui::KivButtons_H>(w, "cmdNav(3)"), control<ui::KivButtons_H>(w, "cmdNav(4)")};
  const std::vector<std::vector<QWidget*>> pages = {
      {control<QRadioButton>(w, "optMsSqlToMySql"), control<QRadioButton>(w, "optMySqlToMsSql")},
      {control<QLineEdit>(w, "txtSrcHost"), control<QLineEdit>(w, "txtSrcUsername"),
       control<QLineEdit>(w, "txtSrcPassword"), control<QLineEdit>(w, "txtSrcPortnumber"),
       control<QCheckBox>(w, "chkWinAuth"), control<ui::KivButtons_H>(w, "cmdSrcConnect"),
       control<ui::KivButtons_H>(w, "cmdSrcDisconnect"), control<QComboBox>(w, "cmbSrcExistingDatabase")},
      {control<QLineEdit>(w, "txtDestHost"), control<QLineEdit>(w, "txtDestUserName"),
       control<QLineEdit>(w, "txtDestPassword"), control<QLineEdit>(w, "txtDestPortNumber"),
       control<ui::KivButtons_H>(w, "cmdDestConnect"), control<ui::KivButtons_H>(w, "cmdDestDisconnect"),
       control<QRadioButton>(w, "optExistingDb"), control<QComboBox>(w, "cmbDestExistingDatabase"),
       control<QRadioButton>(w, "optNewDb"), control<QLineEdit>(w, "txtDestNewDbName"),
       control<QRadioButton>(w, "opnMerge"), control<QRadioButton>(w, "opnOverwite")},
      {control<QLineEdit>(w, "txtDir2MysqlHost"), control<QLineEdit>(w, "txtDir2MysqlUsername"),
       control<QLineEdit>(w, "txtDir2MysqlPassword"), control<QLineEdit>(w, "txtDir2MysqlPortNo"),
       control<ui::KivButtons_H>(w, "cmdDir2MysqlConnect"), control<ui::KivButtons_H>(w, "cmdDir2MysqlDisconnect"),
       control<QComboBox>(w, "cmbDir2MysqlDatabases")},
      {control<QLineEdit>(w, "txtDir2MsSqlHost"), control<QLineEdit>(w, "txtDir2MsSqlUsername"),
       control<QLineEdit>(w, "txtDir2MsSqlPassword"), control<QLineEdit>(w, "txtDir2MsSqlPortNo"),
       control<QCheckBox>(w, "chkDir2MsSqlAuth"), control<ui::KivButtons_H>(w, "cmdDir2MsSqlConnect"),
       control<ui::KivButtons_H>(w, "cmdDir2MsSqlDisconnect"), control<QRadioButton>(w, "opnDir2MsSqlExistingDb"),
       control<QComboBox>(w, "cmbDir2MsSqlExistingDatabase"), control<QRadioButton>(w, "opnDir2MsSqlNewDb"),
       control<QLineEdit>(w, "txtDir2MsSqlNewDatabase"), control<QRadioButton>(w, "opnDir2MsSqlMerge"),
       control<QRadioButton>(w, "opnDir2MsSqlOverwite")},
      {control<QListWidget>(w, "lstSrcTables"), control<ui::KivButtons_H>(w, "cmdSLR"),
       control<ui::KivButtons_H>(w, "cmdMLR"), control<ui::KivButtons_H>(w, "cmdSRL"),
       control<ui::KivButtons_H>(w, "cmdMRL"), control<QListWidget>(w, "lstDestTables"),
       control<QCheckBox>(w, "chkConvertDefOnly"), control<QCheckBox>(w, "chkReplaceSpaceWithUnderscore"),
       control<QCheckBox>(w, "chkConvertRelationShips")},
      {control<QListWidget>(w, "lstSelectedTables"), control<QListWidget>(w, "lstConvertedTables"),
       control<ui::KivButtons_H>(w, "cmdTransferTables"), control<ui::KivButtons_H>(w, "cmdSchedule")},
  };
  for (std::size_t number = 0; number < pages.size(); ++number) {
    SCOPED_TRACE("page " + std::to_string(number));
    QGroupBox* page = control<QGroupBox>(w, "fraStep", number);
    // Once round the ring from the page's first control: its stops and the bar's.
    QWidget* first = pages[number].front();
    std::vector<QWidget*> stops = {first};
    for (QWidget* next = first->nextInFocusChain(); next != first; next = next->nextInFocusChain()) {
      const bool onPage = page->isAncestorOf(next) || control<QWidget>(w, "picNav")->isAncestorOf(next);
      if (onPage && (next->focusPolicy() & Qt::TabFocus) != 0) stops.push_back(next);
    }
    std::vector<QWidget*> expected = pages[number];
    expected.insert(expected.end(), bar.begin(), bar.end());
    EXPECT_EQ(stops, expected);
  }
}

}  // namespace
}  // namespace wizardtest
