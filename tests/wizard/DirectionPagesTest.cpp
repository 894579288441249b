/*
 * Works the wizard's connection pages through their controls and checks both what the pages show
 * and what the scripted source and destination objects received. A test usually loads a wizard,
 * walks to a page with reach, clicks or types there, then reads the widgets, src(), dest() and the
 * prompts kept by presenter. Pages 1 and 2 are source and destination of the MS SQL to MySQL
 * direction, pages 3 and 4 those of MySQL to MS SQL. Choosing a direction replaces the object
 * pair, so src() and dest() have to be read again after such a click.
 */
#include <QCheckBox>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// Packs the colour with red in the low byte and blue in the third, so pure red gives 0x0000FF and
// pure blue 0xFF0000; alpha is dropped.
std::uint32_t backColorOf(const QLineEdit* box) {
  const QColor c = box->palette().color(QPalette::Base);
  return static_cast<std::uint32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

// The mask is a hint of the style, not a property of QLineEdit, so the box's own style is asked,
// with the box passed along because a style may answer per widget.
QChar passwordCharacterOf(QLineEdit* box) {
  QStyleOptionFrame option;
  option.initFrom(box);
  return QChar(box->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, box));
}

class DirectionPagesTest : public WizardTest {
 protected:
  // The controls of page 1, 2, 3 or 4.
  wizard::DestinationPage page(int number) const {
    // Odd numbers are sources and even ones destinations: 3 gives the source page of MySQL to MS
    // SQL, 4 its destination page. Other numbers are not rejected; 5 would give the same page as
    // 3.
    const auto direction = number <= 2 ? DirectionMsSqlToMySql : DirectionMySqlToMsSql;
    if (number == 2 || number == 4) return wizard->destinationPage(direction);
    // A source page has no database mode, new name or conversion mode, so those members are null;
    // a caller that loops over all pages must test for that before use.
    return {wizard->sourcePage(direction), nullptr, nullptr, nullptr, nullptr, nullptr};
  }

  static void expectUnconnectedSource(const wizard::ConnectionPage& p) {
    EXPECT_TRUE(enabled(p.connect));
    EXPECT_FALSE(enabled(p.disconnect));
    EXPECT_EQ(p.databases->count(), 0);
    EXPECT_FALSE(enabled(p.databases));
  }
};

TEST_F(DirectionPagesTest, ThePagesStartInTheirDesignState) {
  // Built directly instead of through load(), because a loaded wizard already has a direction
  // chosen and the check below expects neither option set.
  wizard = std::make_unique<frmWizard>(services());
  frmWizard& w = *wizard;
  EXPECT_EQ(control<QRadioButton>(w, "optMsSqlToMySql")->text(), "MS SQL to MySQL");
  EXPECT_EQ(control<QRadioButton>(w, "optMySqlToMsSql")->text(), "MySQL to  MS SQL");
  EXPECT_FALSE(control<QRadioButton>(w, "optMsSqlToMySql")->isChecked() ||
               control<QRadioButton>(w, "optMySqlToMsSql")->isChecked());
  // Page number, then the longest input of host, user, password and port. The order must match
  // boxes below, as both are read with the same index; only the host of page 1 takes 50 characters
  // instead of 40.
  const std::vector<std::pair<int, std::vector<int>>> lengths = {
      {1, {50, 40, 40, 8}}, {2, {40, 40, 40, 8}}, {3, {40, 40, 40, 8}}, {4, {40, 40, 40, 8}}};
  for (const auto& [number, maxLengths] : lengths) {
    SCOPED_TRACE("page " + std::to_string(number));
    const wizard::DestinationPage p = page(number);
    const std::vector<QLineEdit*> boxes = {p.host, p.user, p.password, p.port};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_EQ(boxes[i]->maxLength(), maxLengths[i]);
      EXPECT_TRUE(boxes[i]->text().isEmpty());
    }
    EXPECT_EQ(p.password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(passwordCharacterOf(p.password), QChar('*'));
    EXPECT_FALSE(enabled(p.databases));
    EXPECT_FALSE(enabled(p.disconnect));
    EXPECT_EQ(p.disconnect->Caption(), "Disconnect");
    EXPECT_TRUE(enabled(p.connect));
    if (p.existing == nullptr) {
      EXPECT_EQ(p.connect->Caption(), "Connect");
      continue;
    }
    // A destination page starts in new mode: its button creates, the name box is open and the
    // conversion modes are locked, although Merge is already checked.
    EXPECT_EQ(p.connect->Caption(), "Create New");
    EXPECT_EQ(p.existing->text(), "existing database");
    EXPECT_EQ(p.created->text(), "new database");
    EXPECT_FALSE(p.existing->isChecked());
    EXPECT_TRUE(p.created->isChecked());
    EXPECT_EQ(p.newName->maxLength(), 60);
    EXPECT_TRUE(enabled(p.newName));
    EXPECT_EQ(p.merge->text(), "Merge");
    EXPECT_EQ(p.merge->toolTip(), "Add tables to the destination database.");
    EXPECT_TRUE(p.merge->isChecked());
    EXPECT_EQ(p.overwrite->text(), "Overwrite");
    EXPECT_EQ(p.overwrite->toolTip(), "Overwrite destination database with the converted one.");
    EXPECT_FALSE(enabled(p.merge));
    EXPECT_FALSE(enabled(p.overwrite));
  }
  for (QCheckBox* box : {control<QCheckBox>(w, "chkWinAuth"), control<QCheckBox>(w, "chkDir2MsSqlAuth")}) {
    EXPECT_EQ(box->text(), "Use windows NT authentication for MS SQL Server");
    EXPECT_EQ(box->toolTip(), "Check it if you are using windows authentication for MS SQL server");
    EXPECT_FALSE(box->isChecked());
  }
  const std::vector<std::pair<ui::KivButtons_H*, const char*>> captions = {
      {control<ui::KivButtons_H>(w, "cmdNav(1)"), "Cancel"},
      {control<ui::KivButtons_H>(w, "cmdNav(2)"), "<< Back"},
      {control<ui::KivButtons_H>(w, "cmdNav(3)"), "Next >>"},
      {control<ui::KivButtons_H>(w, "cmdNav(4)"), "Finish"},
      {control<ui::KivButtons_H>(w, "cmdSLR"), ">"},
      {control<ui::KivButtons_H>(w, "cmdMLR"), ">>"},
      {control<ui::KivButtons_H>(w, "cmdSRL"), "<"},
      {control<ui::KivButtons_H>(w, "cmdMRL"), "<<"},
      {control<ui::KivButtons_H>(w, "cmdTransferTables"), "Transfer Tables Now"},
      {control<ui::KivButtons_H>(w, "cmdSchedule"), "Schedule Conversion"},
  };
  for (const auto& [button, caption] : captions) EXPECT_EQ(button->Caption(), caption);
  EXPECT_EQ(control<QLabel>(w, "lblStatus")->text(), "- - - - -");
  for (const QProgressBar* bar :
       {control<QProgressBar>(w, "pbTablesProgress"), control<QProgressBar>(w, "pbRecordsProgress")}) {
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    EXPECT_EQ(bar->value(), 0);
  }
  const QStringList pageCaptions = {"Select Conversion Direction",
                                    "Dir 1 - Connect To MS SQL Database ",
                                    "Dir 1 - Connect To MySQL Database",
                                    "Dir 2 - Connect To MySQL Database",
                                    "Dir 2 - Connect To MS SQL Database",
                                    "Select Tables",
                                    "Finished !"};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(control<QGroupBox>(w, "fraStep", i)->title(), pageCaptions[i]);
  const QStringList steps = {"Select Direction", "Connect to Source", "Connect to Target", "Select Tables", "Done!"};
  // Five steps cover seven pages, because pages 1 and 3 share the source step and pages 2 and 4
  // the target step.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(control<QLabel>(w, "lblleft", i)->text(), steps[i]);
  // At 15 twips to a pixel, 9225 / 15 = 615 and 6525 / 15 = 435.
  EXPECT_EQ(w.width(), 615);  // 9225 by 6525 twips
  EXPECT_EQ(w.height(), 435);
  EXPECT_EQ(w.palette().color(QPalette::Window), ui::vbColor(0xAB6647));
}

TEST_F(DirectionPagesTest, ADirectionCreatesAFreshPairWithItsPresets) {
  struct Case {
    wizard::Direction direction;
    const char* option;
    ServerKind source;
    std::uint16_t sourcePort;
    const char* sourceServer;
    const char* sourceUser;
    std::uint16_t destinationPort;
    const char* destinationServer;
    const char* destinationUser;
  };
  // 1433 and 3306 are the usual ports of SQL Server and MySQL. The second direction has no
  // presets: both of its objects start with port 0 and empty names.
  const std::vector<Case> cases = {
      {DirectionMsSqlToMySql, "optMsSqlToMySql", ServerKind::MsSql, 1433, "localhost", "sa", 3306, "localhost", "root"},
      {DirectionMySqlToMsSql, "optMySqlToMsSql", ServerKind::MySql, 0, "", "", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction));
    load();
    // Choosing the option must change the direction.
    if (c.direction == DirectionMsSqlToMySql) control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
    // The screen before: pages 1 and 2 filled and connected, Overwrite shown, tables listed.
    for (int number : {1, 2}) {
      const wizard::DestinationPage p = page(number);
      for (QLineEdit* box : {p.host, p.user, p.password, p.port}) box->setText("typed");
      p.databases->addItem("listed");
      p.connect->setEnabled(false);
    }
    // Overwrite is set on screen for both directions, so finding Merge in the new source object
    // later shows that the object did not take its mode from the page.
    control<QRadioButton>(*wizard, "opnOverwite")->setChecked(true);
    control<QRadioButton>(*wizard, "opnDir2MsSqlOverwite")->setChecked(true);
    control<QListWidget>(*wizard, "lstSrcTables")->addItem("orders");
    control<QListWidget>(*wizard, "lstDestTables")->addItem("customers");
    // Counted only now, since loading and the first switch create objects of their own; the click
    // below must add just the new source and destination.
    const int created = script.objectsCreated;
    control<QRadioButton>(*wizard, c.option)->click();

    EXPECT_EQ(script.objectsCreated, created + 2);
    // The old pair must be unbound from the wizard before it is destroyed, or its late events
    // could still arrive there.
    EXPECT_EQ(script.bindingsLeftAtDestruction, 0) << "the old pair still reached the wizard";
    EXPECT_EQ(src().kind, c.source);
    EXPECT_NE(dest().kind, c.source);
    EXPECT_EQ(src().PortNo(), c.sourcePort);
    EXPECT_EQ(src().Server(), c.sourceServer);
    EXPECT_EQ(src().UserId(), c.sourceUser);
    EXPECT_EQ(dest().PortNo(), c.destinationPort);
    EXPECT_EQ(dest().Server(), c.destinationServer);
    EXPECT_EQ(dest().UserId(), c.destinationUser);
    // Everything else as on a new object, whatever the pages show.
    EXPECT_EQ(src().ConvertMode(), engine::ConvertModeMerge);
    EXPECT_EQ(src().DbName(), "");
    EXPECT_EQ(src().Password(), "");
    EXPECT_FALSE(src().CopyTableContent());
    // The roles swap with the direction, so the pair is named by server here: MS SQL is the source
    // in the first case and the destination in the second. Each object needs a listener of its
    // own, otherwise events of one could be taken for the other's.
    ScriptedDatabase& msSql = c.source == ServerKind::MsSql ? src() : dest();
    ScriptedDatabase& mySql = c.source == ServerKind::MsSql ? dest() : src();
    EXPECT_NE(msSql.listener, nullptr);
    EXPECT_NE(mySql.listener, nullptr);
    EXPECT_NE(msSql.listener, mySql.listener);

    for (int number : {1, 2}) {
      // Pages 1 and 2 are checked in both cases: choosing direction 2 clears the pages of
      // direction 1 as well.
      const wizard::DestinationPage p = page(number);
      for (QLineEdit* box : {p.host, p.user, p.password, p.port}) EXPECT_TRUE(box->text().isEmpty()) << number;
      EXPECT_EQ(p.databases->count(), 0);
      EXPECT_TRUE(enabled(p.connect));
    }
    EXPECT_EQ(control<QListWidget>(*wizard, "lstSrcTables")->count(), 0);
    EXPECT_EQ(control<QListWidget>(*wizard, "lstDestTables")->count(), 0);
  }
}

// The tick on the page and the flag of the object can differ: a direction change makes a new MS
// SQL object with the flag off, while the check box keeps its tick.
TEST_F(DirectionPagesTest, ANewMsSqlObjectHasNoWindowsAuthenticationUntilItsPageConnects) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  control<QCheckBox>(*wizard, "chkWinAuth")->click();
  ASSERT_TRUE(src().WinNTAuthentication());
  back();
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
  EXPECT_TRUE(control<QCheckBox>(*wizard, "chkWinAuth")->isChecked());
  EXPECT_FALSE(src().WinNTAuthentication());
  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
}

// Follows one page pair through a connection, the other direction and back. What survives is the
// host and user text and the existing mode; the connections, the database list and the Overwrite
// choice do not.
TEST_F(DirectionPagesTest, ADirectionLeavesBothOfItsPagesUnconnectedWithTheirTextsAndMerge) {
  load();
  reach(DirectionMySqlToMsSql, 4);
  connectDestination();
  control<QRadioButton>(*wizard, "opnDir2MsSqlOverwite")->click();
  const QStringList texts = {control<QLineEdit>(*wizard, "txtDir2MysqlHost")->text(),
                             control<QLineEdit>(*wizard, "txtDir2MysqlUsername")->text(),
                             control<QLineEdit>(*wizard, "txtDir2MsSqlHost")->text(),
                             control<QLineEdit>(*wizard, "txtDir2MsSqlUsername")->text()};
  back();
  back();
  // Direction 1 does not touch the pages of direction 2.
  control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
  EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDir2MysqlConnect")));
  EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdDir2MsSqlConnect")));
  EXPECT_TRUE(control<QRadioButton>(*wizard, "opnDir2MsSqlOverwite")->isChecked());
  // Direction 2 again: its pages lose their connections, not their texts.
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  expectUnconnectedSource(page(3));
  // The page had connected to an existing database, so it stays in existing mode: the button reads
  // Connect and the conversion modes stay open, with Merge checked again to match the new source
  // object.
  const wizard::DestinationPage p = page(4);
  EXPECT_TRUE(enabled(p.connect));
  EXPECT_EQ(p.connect->Caption(), "Connect");
  EXPECT_FALSE(enabled(p.disconnect));
  EXPECT_TRUE(enabled(p.existing));
  EXPECT_TRUE(enabled(p.created));
  EXPECT_TRUE(p.existing->isChecked());
  EXPECT_EQ(p.databases->count(), 0);
  EXPECT_FALSE(enabled(p.databases));
  EXPECT_TRUE(p.merge->isChecked());
  EXPECT_TRUE(enabled(p.merge));
  EXPECT_TRUE(enabled(p.overwrite));
  EXPECT_EQ(src().ConvertMode(), engine::ConvertModeMerge);
  EXPECT_EQ(QStringList({control<QLineEdit>(*wizard, "txtDir2MysqlHost")->text(),
                         control<QLineEdit>(*wizard, "txtDir2MysqlUsername")->text(),
                         control<QLineEdit>(*wizard, "txtDir2MsSqlHost")->text(),
                         control<QLineEdit>(*wizard, "txtDir2MsSqlUsername")->text()}),
            texts);
  // And the guards see it: Next asks to connect first.
  next();
  // The first call goes from the choice of direction to page 3; this one is refused there, because
  // the source is unconnected again, and leaves one prompt.
  next();
  EXPECT_EQ(pageOnView(), 3);
  EXPECT_EQ(presenter.prompts(), QStringList{"Please click connect to database button"});
}

// A page left in new mode returns in new mode, ready to create again: the name box and Connect are
// open, while the conversion modes are locked.
TEST_F(DirectionPagesTest, ANewDatabasePageOfADirectionStaysInNewModeButUncreated) {
  load();
  EXPECT_EQ(control<ui::KivButtons_H>(*wizard, "cmdDestConnect")->Caption(), "Create New");
  reach(DirectionMsSqlToMySql, 2);
  createDestination();
  back();
  back();
  control<QRadioButton>(*wizard, "optMySqlToMsSql")->click();
  control<QRadioButton>(*wizard, "optMsSqlToMySql")->click();
  const wizard::DestinationPage p = page(2);
  EXPECT_TRUE(p.created->isChecked());
  EXPECT_TRUE(enabled(p.newName));
  EXPECT_TRUE(enabled(p.connect));
  // Matches by prefix, since the button reads Create New at first and Create New Database after a
  // switch to new mode.
  EXPECT_TRUE(p.connect->Caption().startsWith("Create"));
  EXPECT_FALSE(enabled(p.disconnect));
  EXPECT_FALSE(enabled(p.merge));
  EXPECT_TRUE(p.merge->isChecked());
}

TEST_F(DirectionPagesTest, WindowsAuthenticationLocksTheLoginBoxesAndKeepsTheirText) {
  struct Case {
    wizard::Direction direction;
    int page;
    const char* box;
  };
  for (const Case& c :
       {Case{DirectionMsSqlToMySql, 1, "chkWinAuth"}, Case{DirectionMySqlToMsSql, 4, "chkDir2MsSqlAuth"}}) {
    SCOPED_TRACE("page " + std::to_string(c.page));
    load();
    reach(c.direction, c.page);
    const wizard::DestinationPage p = page(c.page);
    p.user->setText("me");
    p.password->setText("secret");
    QCheckBox* box = control<QCheckBox>(*wizard, c.box);
    // Windows authentication belongs to the MS SQL server, which is the source on page 1 and the
    // destination on page 4.
    ScriptedDatabase& msSql = c.page == 1 ? src() : dest();
    box->click();
    EXPECT_TRUE(msSql.WinNTAuthentication());
    for (QLineEdit* login : {p.user, p.password}) {
      EXPECT_FALSE(enabled(login));
      EXPECT_EQ(backColorOf(login), 0xE0E0E0u);
    }
    box->click();
    EXPECT_FALSE(msSql.WinNTAuthentication());
    for (QLineEdit* login : {p.user, p.password}) {
      EXPECT_TRUE(enabled(login));
      EXPECT_EQ(backColorOf(login), 0xFFFFFFu);
    }
    EXPECT_EQ(p.user->text(), "me");
    EXPECT_EQ(p.password->text(), "secret");
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  }
}

TEST_F(DirectionPagesTest, TheDatabaseAndConversionModesOfBothDestinationPages) {
  for (const auto& [direction, number] : {std::pair{DirectionMsSqlToMySql, 2}, std::pair{DirectionMySqlToMsSql, 4}}) {
    SCOPED_TRACE("page " + std::to_string(number));
    load();
    reach(direction, number);
    const wizard::DestinationPage p = page(number);
    // A leftover entry, so that the empty list below shows that existing mode clears it.
    p.databases->addItem("left over");
    p.existing->click();
    EXPECT_TRUE(enabled(p.merge));
    EXPECT_TRUE(enabled(p.overwrite));
    EXPECT_FALSE(enabled(p.newName));
    EXPECT_FALSE(enabled(p.databases));
    EXPECT_EQ(p.databases->count(), 0);
    EXPECT_EQ(p.connect->Caption(), "Connect");

    p.overwrite->click();
    EXPECT_EQ(src().ConvertMode(), engine::ConvertModeOverwrite);
    EXPECT_TRUE(p.existing->isChecked()) << "the conversion mode changed the database mode";
    p.merge->click();
    EXPECT_EQ(src().ConvertMode(), engine::ConvertModeMerge);
    // Back to Overwrite before new mode is chosen: Merge is the start value, so only Overwrite can
    // show that the last mode was kept.
    p.overwrite->click();

    p.databases->addItem("listed");
    p.created->click();
    EXPECT_FALSE(enabled(p.merge));
    EXPECT_FALSE(enabled(p.overwrite));
    EXPECT_TRUE(enabled(p.newName));
    EXPECT_EQ(p.connect->Caption(), "Create New Database");
    EXPECT_EQ(p.databases->count(), 1) << "new mode leaves the list alone";
    EXPECT_EQ(src().ConvertMode(), engine::ConvertModeOverwrite) << "new mode keeps the last mode";
  }
}

// Disconnect leaves the database name in the source object alone. A source page just returns to
// its unconnected state, a destination page also changes to existing mode.
TEST_F(DirectionPagesTest, DisconnectResetsThePageOnly) {
  for (const auto& [direction, number] : {std::pair{DirectionMsSqlToMySql, 1}, std::pair{DirectionMySqlToMsSql, 3}}) {
    SCOPED_TRACE("page " + std::to_string(number));
    load();
    reach(direction, number);
    connectSource();
    src().setDbName("kept");
    page(number).disconnect->click();
    expectUnconnectedSource(page(number));
    EXPECT_EQ(src().DbName(), "kept");
  }
  for (const auto& [direction, number] : {std::pair{DirectionMsSqlToMySql, 2}, std::pair{DirectionMySqlToMsSql, 4}}) {
    SCOPED_TRACE("page " + std::to_string(number));
    load();
    reach(direction, number);
    createDestination();
    const wizard::DestinationPage p = page(number);
    p.disconnect->click();
    // The page had been in new mode to create the database; after Disconnect it is in existing
    // mode, so the name box is locked but still holds the name used for the creation.
    EXPECT_TRUE(p.existing->isChecked());
    EXPECT_TRUE(enabled(p.existing));
    EXPECT_TRUE(enabled(p.created));
    EXPECT_EQ(p.connect->Caption(), "Connect");
    EXPECT_TRUE(enabled(p.connect));
    EXPECT_FALSE(enabled(p.disconnect));
    EXPECT_EQ(p.databases->count(), 0);
    EXPECT_FALSE(enabled(p.databases));
    EXPECT_FALSE(enabled(p.newName));
    EXPECT_EQ(p.newName->text(), "shop");
    EXPECT_TRUE(enabled(p.merge));
    EXPECT_TRUE(enabled(p.overwrite));
  }
}

}  // namespace
}  // namespace wizardtest
