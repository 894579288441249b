/*
 * Loads the wizard with different config files and command lines and checks what it shows
 * afterwards: the direction, login options and fields taken from the config, or the failure it
 * reports. Further tests press keys, move the pointer and click images, then compare the help
 * contexts, pictures and web pages that result. The config file must be written and the command
 * line set before load() runs. Table-driven cases share one fixture, so their loops clear the
 * recorded prompts or help contexts before the step they check.
 */
#include <QCheckBox>
#include <QMouseEvent>
#include <QTest>

#include "platform/ado/AtScopeEnd.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/Encryptor.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// Ends each line with CR LF, the last one included, so a result can be joined directly with
// further lines, as the nine-line config below does.
QByteArray configLines(std::initializer_list<const char*> lines) {
  QByteArray bytes;
  for (const char* line : lines) bytes += QByteArray(line) + "\r\n";
  return bytes;
}

class StartUpTest : public WizardTest {};

// The first config line selects MS SQL to MySQL on an exact "mssql"; "MSSQL", " mssql", an empty
// line and "mysql" all give the other direction, while a missing file gives MS SQL to MySQL. The
// second line counts on an exact "true" and ticks the box that belongs to the chosen direction:
// "MSSQL" with "true" ticks chkDir2MsSqlAuth, not chkWinAuth.
TEST_F(StartUpTest, PreselectsTheDirectionAndAuthenticationFromConfig) {
  struct Case {
    const char* name;
    // No value means that no file exists, which is a different case from a file whose first line
    // is empty.
    std::optional<QByteArray> config;
    bool direction1;
    bool winAuth;        // chkWinAuth, page 1
    bool dir2MsSqlAuth;  // chkDir2MsSqlAuth, page 4
  };
  const std::vector<Case> cases = {
      {"missing", std::nullopt, true, false, false},
      {"capitals", configLines({"MSSQL", "true", "1433", "h", "u", "", "3306", "h", "u", ""}), false, false, true},
      {"leading blank", configLines({" mssql", "false", "1433", "h", "u", "", "3306", "h", "u", ""}), false, false,
       false},
      {"empty kind", configLines({"", "false", "1433", "h", "u", "", "3306", "h", "u", ""}), false, false, false},
      {"mysql, true", configLines({"mysql", "true", "3306", "h", "u", "", "1433", "h", "u", ""}), false, false, true},
      {"mssql, True", configLines({"mssql", "True", "1433", "h", "u", "", "3306", "h", "u", ""}), true, false, false},
      {"mssql, true", configLines({"mssql", "true", "1433", "h", "u", "", "3306", "h", "u", ""}), true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a case with no config would load whatever an earlier case had written.
    QFile::remove(configPath());
    if (c.config) writeConfig(*c.config);
    presenter.clear();
    load();
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
    EXPECT_EQ(control<QRadioButton>(*wizard, "optMsSqlToMySql")->isChecked(), c.direction1);
    EXPECT_EQ(control<QRadioButton>(*wizard, "optMySqlToMsSql")->isChecked(), !c.direction1);
    EXPECT_EQ(wizard->sourceIsMsSql(), c.direction1);
    EXPECT_EQ(src().kind, c.direction1 ? ServerKind::MsSql : ServerKind::MySql);
    EXPECT_EQ(dest().kind, c.direction1 ? ServerKind::MySql : ServerKind::MsSql);
    EXPECT_EQ(control<QCheckBox>(*wizard, "chkWinAuth")->isChecked(), c.winAuth);
    EXPECT_EQ(control<QCheckBox>(*wizard, "chkDir2MsSqlAuth")->isChecked(), c.dir2MsSqlAuth);
    // Ticking runs the box's own handling: the MS SQL object and the page's login boxes follow.
    ScriptedDatabase& msSql = c.direction1 ? src() : dest();
    // No row sets both flags, so the OR gives the expected state of the MS SQL object on whichever
    // side it stands.
    EXPECT_EQ(msSql.WinNTAuthentication(), c.winAuth || c.dir2MsSqlAuth);
    // When MySQL is the source, winAuth is false in the table, so this login must stay enabled
    // even if the config says "true".
    EXPECT_EQ(enabled(control<QLineEdit>(*wizard, "txtSrcUsername")), !c.winAuth);
    EXPECT_EQ(enabled(control<QLineEdit>(*wizard, "txtDir2MsSqlPassword")), !c.dir2MsSqlAuth);
    // Start-up ends on page 0.
    EXPECT_EQ(pageOnView(), 0);
    EXPECT_EQ(wizard->currentScreen, 0);
    EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdNav(4)")));
  }
}

TEST_F(StartUpTest, AConfigOfNineLinesIsUsedAndReportedAndOneOfElevenIsUsedSilently) {
  const QString password = wizard::Encryptor().Encrypt("pw1");
  // The order is direction, authentication, then port, host, user and password of the source, then
  // port, host and user of the destination. The tenth line, the destination password, is left out.
  // The source password is written encrypted because the field must show it decrypted, as "pw1".
  const QByteArray nine = configLines({"mssql", "false", "1533", "dbhost", "admin"}) + password.toUtf8() + "\r\n" +
                          configLines({"3307", "myhost", "myuser"});
  struct Case {
    const char* name;
    QByteArray config;
    QStringList prompts;
    const char* destinationPassword;
  };
  // Running out of lines is reported, yet the nine values read stay in use and the destination
  // password is empty. An eleventh line is ignored without a prompt. The tenth line's literal is
  // split because a hex escape takes in every hex digit that follows, so the 9 would become part
  // of the escape.
  const std::vector<Case> cases = {
      {"nine lines", nine, {"Unkown error 62 - Input past end of file"}, ""},
      {"eleven lines",
       nine + configLines({"\xC2\xB0"
                           "9",
                           "extra"}),
       {},
       "09"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeConfig(c.config);
    presenter.clear();
    load();
    EXPECT_EQ(presenter.prompts(), c.prompts);
    for (const auto& request : presenter.requests()) {
      EXPECT_EQ(request.buttons, 16);
      EXPECT_EQ(request.title, "Tablora");
    }
    presenter.clear();
    // This passes the source page and stops on the destination page, the two pages whose fields
    // are compared below.
    reach(DirectionMsSqlToMySql, 2);
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcHost")->text(), "dbhost");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcUsername")->text(), "admin");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcPassword")->text(), "pw1");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtSrcPortnumber")->text(), "1533");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestHost")->text(), "myhost");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestUserName")->text(), "myuser");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestPortNumber")->text(), "3307");
    EXPECT_EQ(control<QLineEdit>(*wizard, "txtDestPassword")->text(), c.destinationPassword);
  }
}

TEST_F(StartUpTest, ABatchRunLoadsTheWizardWithoutSettingItUp) {
  ui::Program::instance().setCommandLine("nightly.dcs");
  // The program object is shared by all tests in the process, so the command line is emptied
  // however this test ends. Otherwise later tests would load as batch runs.
  const ado::AtScopeEnd batchMode([] { ui::Program::instance().setCommandLine(QString()); });
  // An interactive start reports a config that ends too early, so the lack of a prompt below shows
  // that this one was not processed.
  writeConfig("broken");
  load();
  EXPECT_TRUE(presenter.requests().empty());
  EXPECT_EQ(wizard->dbSrc, nullptr);
  EXPECT_EQ(wizard->dbDest, nullptr);
  EXPECT_EQ(script.objectsCreated, 0);
  EXPECT_FALSE(control<QRadioButton>(*wizard, "optMsSqlToMySql")->isChecked() ||
               control<QRadioButton>(*wizard, "optMySqlToMsSql")->isChecked());
  for (std::size_t i = 0; i < 7; ++i)
    EXPECT_NE(control<QGroupBox>(*wizard, "fraStep", i)->x(), ParkedLeft) << "parked in a batch run";
}

TEST_F(StartUpTest, AFailureWhileLoadingIsReportedAndEndsTheProgram) {
  // Makes the creation of a database object fail while the wizard loads.
  script.creationError = ado::Error(ado::errc::Unspecified, "Tablora", "cannot load the driver");
  load();
  ASSERT_EQ(presenter.requests().size(), 1u);
  // The error code is shown as a signed decimal number, followed by the description.
  EXPECT_EQ(presenter.requests()[0].prompt, "Unkown error -2147467259 - cannot load the driver");
  EXPECT_EQ(presenter.requests()[0].buttons, 16);
  EXPECT_EQ(presenter.requests()[0].title, "Tablora");
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_NE(ui::Program::instance().exitCode(), 0);
}

TEST_F(StartUpTest, HelpOpensAtTheContextOfTheStepAndDirection) {
  struct Case {
    wizard::Direction direction;
    int page;
    std::int32_t context;
  };
  // Pages 1 and 2 belong to the first direction, 3 and 4 to the second, and 0, 5 and 6 to both. A
  // shared page still has a context for each direction, except page 0: page 5 gives 3 one way and
  // 7 the other.
  const std::vector<Case> cases = {
      {DirectionMsSqlToMySql, 0, 0}, {DirectionMsSqlToMySql, 1, 1}, {DirectionMsSqlToMySql, 2, 2},
      {DirectionMsSqlToMySql, 5, 3}, {DirectionMsSqlToMySql, 6, 4}, {DirectionMySqlToMsSql, 0, 0},
      {DirectionMySqlToMsSql, 3, 5}, {DirectionMySqlToMsSql, 4, 6}, {DirectionMySqlToMsSql, 5, 7},
      {DirectionMySqlToMsSql, 6, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("direction " + std::to_string(c.direction) + ", page " + std::to_string(c.page));
    load();
    reach(c.direction, c.page);
    ASSERT_EQ(pageOnView(), c.page);
    // Each case expects exactly two contexts, one from the key and one from the click, so earlier
    // ones must go.
    helpContexts.clear();
    // F1 on whichever control has the focus, and a click on the help image.
    QWidget* onPage = control<QGroupBox>(*wizard, "fraStep", c.page)->findChildren<QWidget*>().value(0);
    // value(0) gives null for a page without child widgets, and the key press below needs a real
    // target.
    ASSERT_NE(onPage, nullptr);
    QTest::keyClick(onPage, Qt::Key_F1);
    QTest::mouseClick(control<QLabel>(*wizard, "imgHelp"), Qt::LeftButton);
    EXPECT_EQ(helpContexts, (std::vector<std::int32_t>{c.context, c.context}));
  }
}

TEST_F(StartUpTest, F1IsTheOnlyKeyTheFormKeepsFromItsControls) {
  load();
  reach(DirectionMsSqlToMySql, 1);
  QLineEdit* host = control<QLineEdit>(*wizard, "txtSrcHost");
  ASSERT_EQ(host->text(), "localhost");
  QTest::keyClick(host, Qt::Key_F1);
  EXPECT_EQ(helpContexts.size(), 1u);
  // Home and Delete turn "localhost" into "ocalhost"; End, Left and Delete remove the "t"; the
  // typed "x" then gives "ocalhosx". A key swallowed by the form would change this result.
  QTest::keyClick(host, Qt::Key_Home);
  QTest::keyClick(host, Qt::Key_Delete);
  QTest::keyClick(host, Qt::Key_End);
  QTest::keyClick(host, Qt::Key_Left);
  QTest::keyClick(host, Qt::Key_Delete);
  QTest::keyClicks(host, "x");
  EXPECT_EQ(host->text(), "ocalhosx");

  connectSource();
  next();
  ASSERT_EQ(pageOnView(), 2);
  connectDestination();
  next();
  ASSERT_EQ(pageOnView(), 5);
  QListWidget* tables = control<QListWidget>(*wizard, "lstSrcTables");
  ASSERT_EQ(tables->currentRow(), 0);
  QTest::keyClick(tables->viewport(), Qt::Key_Down);
  QTest::keyClick(tables, Qt::Key_Down);
  EXPECT_EQ(tables->currentRow(), 1);
  // Still the one context from the F1 above: none of the editing or arrow keys opened help.
  EXPECT_EQ(helpContexts.size(), 1u);
}

TEST_F(StartUpTest, TheHelpImageShowsItsSecondPictureUnderThePointer) {
  load();
  const auto moveOver = [](QWidget* widget) {
    // The event is built and sent by hand, so the result does not depend on where the real pointer
    // is.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), widget->mapToGlobal(QPointF(2, 2)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
  };
  // Copies of a pixmap that share their data have the same cache key, so this identifies the
  // picture without comparing pixels.
  const auto picture = [this] { return control<QLabel>(*wizard, "imgHelp")->pixmap().cacheKey(); };
  EXPECT_EQ(picture(), wizard->imglstImages[1].cacheKey());
  moveOver(control<QLabel>(*wizard, "imgHelp"));
  EXPECT_EQ(picture(), wizard->imglstImages[2].cacheKey());
  moveOver(control<QWidget>(*wizard, "picNav"));
  EXPECT_EQ(picture(), wizard->imglstImages[1].cacheKey());
  // If both pictures were the same, the comparisons above would pass without any change under the
  // pointer.
  EXPECT_NE(wizard->imglstImages[1].cacheKey(), wizard->imglstImages[2].cacheKey());
  EXPECT_EQ(control<QLabel>(*wizard, "imgHelp")->toolTip(), "Help");
}

TEST_F(StartUpTest, TheLogoOpensTheProductsWebPage) {
  load();
  QTest::mouseClick(control<QLabel>(*wizard, "Image2"), Qt::LeftButton);
  ASSERT_EQ(openedPages.size(), 1u);
  EXPECT_EQ(openedPages[0], wizard::ProductWebPage);
}

}  // namespace
}  // namespace wizardtest
