#pragma once
// The scheduling dialog: registers the conversion prepared in the wizard as a daily task and
// writes the settings file the task replays.
#include <QDateTime>
#include <QDialog>
#include <functional>

#include "platform/system/FileDialog.h"
#include "platform/system/Scheduler.h"

class QLabel;
class QLineEdit;

namespace ui {
class KivButtons_H;
}

namespace wizard {

class frmWizard;

// What the dialog reaches outside itself; tests put their own in place.
struct ScheduleServices {
  sys::CommandRunner runCommand = sys::runCommand;  // runs `crontab`
  sys::FileChooser chooseFile = sys::chooseFileToSave;
  // Shows a registered task's settings; empty: the program's own window, until it is closed.
  std::function<void(QWidget* parent, const sys::TaskDefinition& task)> showTaskSettings;
  std::function<QDateTime()> now;  // empty: the current time
  QString program;                 // the program the task runs; empty: this very executable
};

class frmSchedule final : public QDialog {
 public:
  // Reads the wizard's dbSrc, dbDest and colTables; the settings files go into `dataFolder`.
  frmSchedule(const frmWizard& wizard, ScheduleServices services, QString dataFolder, QWidget* parent = nullptr);

  QLineEdit* txtTaskName = nullptr;  // "Task name": the task's and its settings file's name
  QLineEdit* txtLogFile = nullptr;   // "Log file": the log the task's runs append to
  ui::KivButtons_H* cmdBrowse = nullptr;
  ui::KivButtons_H* cmdSchedule = nullptr;  // "Save and show task settings"
  ui::KivButtons_H* cmdCancel = nullptr;    // "Close"
  QLabel* imgNav = nullptr;

  void cmdBrowse_Click();
  void cmdCancel_Click();
  void cmdSchedule_Click();

 private:
  void showError(const QString& prompt) const;
  // Writes the settings file, registers the task, then gives the file its name.
  void scheduleTask(const QString& name);
  sys::TaskDefinition taskFor(const QString& name) const;

  const frmWizard& wizard_;
  ScheduleServices services_;
  QString dataFolder_;
  sys::FileDialog cdLogFile;
};

}  // namespace wizard
