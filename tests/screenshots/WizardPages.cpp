// Pictures of every page, for looking at them; written into TABLORA_SCREENSHOT_DIR
// (scripts/screenshots.sh runs this under Xvfb for the real look).
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QTest>

#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

class WizardPages : public WizardTest {
 protected:
  void shoot(const QString& name) {
    wizard->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(wizard->grab().save(QDir(folder).filePath(name + ".png")));
  }
  QString folder = qEnvironmentVariable("TABLORA_SCREENSHOT_DIR");
};

TEST_F(WizardPages, EveryPageOfBothDirections) {
  ASSERT_FALSE(folder.isEmpty()) << "TABLORA_SCREENSHOT_DIR names no folder";
  struct Shot {
    wizard::Direction direction;
    int page;
  };
  for (const Shot& shot : {Shot{wizard::DirectionMsSqlToMySql, 0}, Shot{wizard::DirectionMsSqlToMySql, 1},
                           Shot{wizard::DirectionMsSqlToMySql, 2}, Shot{wizard::DirectionMsSqlToMySql, 5},
                           Shot{wizard::DirectionMsSqlToMySql, 6}, Shot{wizard::DirectionMySqlToMsSql, 3},
                           Shot{wizard::DirectionMySqlToMsSql, 4}}) {
    load();
    reach(shot.direction, shot.page, {"orders", "customers"});
    shoot(QStringLiteral("page%1-direction%2").arg(shot.page).arg(shot.direction));
  }
  // A destination page connected in existing-database mode, and a source page with Windows
  // authentication.
  load();
  reach(wizard::DirectionMsSqlToMySql, 2);
  connectDestination();
  shoot("page2-connected");
  load();
  reach(wizard::DirectionMsSqlToMySql, 1);
  control<QCheckBox>(*wizard, "chkWinAuth")->click();
  connectSource();
  shoot("page1-winauth-connected");

  // F1 on the destination page of direction 2, with the program's own help viewer.
  auto withViewer = services();
  withViewer.showHelp = nullptr;
  wizard = std::make_unique<frmWizard>(withViewer);
  wizard->Form_Load();
  reach(wizard::DirectionMySqlToMsSql, 4);
  wizard->show();
  QTest::keyClick(control<QLineEdit>(*wizard, "txtDir2MsSqlHost"), Qt::Key_F1);
  QCoreApplication::processEvents();
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window == wizard.get() || !window->isVisible()) continue;
    EXPECT_TRUE(window->grab().save(QDir(folder).filePath("help-page4.png")));
  }
}

}  // namespace
}  // namespace wizardtest
