// Pictures of the scheduling dialog and of a saved task's settings, for looking at them; written
// into TABLORA_SCREENSHOT_DIR (scripts/screenshots.sh runs this under Xvfb for the real look).
#include <QCoreApplication>
#include <QDir>

#include "tests/wizard/WizardFixture.h"
#include "wizard/TaskSettingsDialog.h"
#include "wizard/frmSchedule.h"

namespace wizardtest {
namespace {

using wizard::frmSchedule;

class ScheduleDialogs : public WizardTest {
 protected:
  // Empty when the variable is unset. The test then stops at once, since a QDir made from an empty
  // path means the current directory and the pictures would land there.
  QString folder = qEnvironmentVariable("TABLORA_SCREENSHOT_DIR");
};

TEST_F(ScheduleDialogs, DialogAndTaskSettings) {
  ASSERT_FALSE(folder.isEmpty()) << "TABLORA_SCREENSHOT_DIR names no folder";
  wizard::WizardServices s = services();
  // A fixed clock keeps the times shown in the dialog the same from run to run.
  s.schedule.now = [] { return QDateTime(QDate(2024, 5, 17), QTime(23, 5, 41)); };
  s.schedule.program = "/opt/tablora/bin/tablora";
  // The services have to be changed before the wizard is built from them.
  wizard = std::make_unique<frmWizard>(s);
  wizard->Form_Load();
  reach(wizard::DirectionMsSqlToMySql, 6, {"orders", "customers"});
  control<ui::KivButtons_H>(*wizard, "cmdSchedule")->click();
  // The click returns with the dialog still open, so it can be found among the wizard's children
  // and filled in.
  auto* dialog = wizard->findChild<frmSchedule*>();
  ASSERT_NE(dialog, nullptr);
  dialog->txtTaskName->setText("nightly");
  dialog->txtLogFile->setText("/home/ann/logs/nightly.txt");
  QCoreApplication::processEvents();
  EXPECT_TRUE(dialog->grab().save(QDir(folder).filePath("schedule-dialog.png")));

  // Built by hand with the dialog's name and time; nothing has to be scheduled for the picture.
  sys::TaskDefinition task;
  task.name = "nightly";
  task.program = "/opt/tablora/bin/tablora";
  task.arguments = {"nightly.dcs"};
  task.workingFolder = "/home/ann/.local/share/Tablora";
  task.environment = {{"TABLORA_HOME", task.workingFolder}};
  task.start = QDateTime(QDate(2024, 5, 17), QTime(23, 5, 41));
  wizard::TaskSettingsDialog settings(task, dialog);
  settings.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(settings.grab().save(QDir(folder).filePath("schedule-task-settings.png")));
}

}  // namespace
}  // namespace wizardtest
