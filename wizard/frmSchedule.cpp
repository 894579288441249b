/*
 * Turns a task name and a log path typed by the user into a scheduled task and the settings file
 * that task is started with. A click on the schedule button runs cmdSchedule_Click, which checks
 * the input and passes the name to scheduleTask; that does the work and reports failure by
 * throwing, and the click handler turns the exception into a message box. The wizard is held by
 * reference, so it must outlive the dialog. The file name, the name plus ".dcs", is built
 * separately for the length check, the file and the task's argument, and the three must stay the
 * same.
 */
#include "wizard/frmSchedule.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "wizard/LayoutHelpers.h"
#include "wizard/PendingSettingsFile.h"
#include "wizard/ReportedErrors.h"
#include "wizard/SettingsLines.h"
#include "wizard/TaskSettingsDialog.h"
#include "wizard/frmWizard.h"
#include "wizard/modDeclare.h"

namespace wizard {

namespace {

constexpr std::uint32_t BackColor = 0xFAF4F0;
constexpr int TaskNameMaxLength = 100;
constexpr int PathMaxLength = 4096;

// A clock face over a calendar sheet.
QPixmap schedulePicture(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF sheet = QRectF(pixmap.rect()).adjusted(2, 6, -size.width() * 0.25, -size.height() * 0.2);
  painter.setPen(QPen(ui::vbColor(0x854D35), 1.5));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(sheet, 4, 4);
  painter.setBrush(ui::vbColor(0xAB6647));
  painter.drawRect(QRectF(sheet.left(), sheet.top(), sheet.width(), sheet.height() * 0.22));
  // For a 60 by 60 picture the sheet spans x 2 to 45 and y 6 to 48. Here r is 18 and the centre
  // (40, 40), so the disc runs from 22 to 58 and covers the sheet's lower right corner.
  const qreal r = size.width() * 0.3;
  const QPointF centre(size.width() - r - 2, size.height() - r - 2);
  painter.setBrush(QColor(242, 160, 40));
  painter.drawEllipse(centre, r, r);
  painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(centre, centre + QPointF(0, -r * 0.65));
  painter.drawLine(centre, centre + QPointF(r * 0.5, 0));
  return pixmap;
}

}  // namespace

// cdLogFile is built from the member services_, not from the parameter, which has been moved from
// by then. This relies on services_ being declared before cdLogFile in the class.
frmSchedule::frmSchedule(const frmWizard& wizard, ScheduleServices services, QString dataFolder, QWidget* parent)
    : QDialog(parent),
      wizard_(wizard),
      services_(std::move(services)),
      dataFolder_(std::move(dataFolder)),
      cdLogFile(services_.chooseFile) {
  setWindowTitle(QStringLiteral("Schedule Conversion"));
  setFixedSize(ui::twipsToPixels(6480), ui::twipsToPixels(2760));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, ui::vbColor(BackColor));
  setPalette(palette);
  setAutoFillBackground(true);

  imgNav = new QLabel(this);
  place(imgNav, {240, 300, 900, 900});
  imgNav->setPixmap(schedulePicture(imgNav->size()));
  makeLabel(this, QStringLiteral("Task name"), {1380, 240, 2400, 300});
  txtTaskName = makeTextBox(this, TaskNameMaxLength, {1380, 540, 4860, 330});
  makeLabel(this, QStringLiteral("Log file"), {1380, 1020, 2400, 300});
  txtLogFile = makeTextBox(this, PathMaxLength, {1380, 1320, 3720, 330});
  cmdBrowse = makeButton(this, QStringLiteral("Browse"), 2, {5220, 1290, 1020, 390});
  cmdSchedule = makeButton(this, QStringLiteral("Save and show task settings"), 3, {1380, 2040, 3000, 450});
  cmdCancel = makeButton(this, QStringLiteral("Close"), 4, {4620, 2040, 1620, 450});

  // Neither a failure nor the end of the program crosses Qt's event dispatch.
  const auto handle = [this](void (frmSchedule::*handler)()) {
    // The handler pointer is captured by value because a click arrives long after the
    // constructor's parameter of the same name is gone.
    return [this, handler] { ui::Program::guarded([&] { runReported([&] { (this->*handler)(); }); }); };
  };
  connect(cmdBrowse, &ui::KivButtons_H::Click, this, handle(&frmSchedule::cmdBrowse_Click));
  connect(cmdSchedule, &ui::KivButtons_H::Click, this, handle(&frmSchedule::cmdSchedule_Click));
  connect(cmdCancel, &ui::KivButtons_H::Click, this, handle(&frmSchedule::cmdCancel_Click));
}

void frmSchedule::cmdBrowse_Click() {
  cdLogFile.DialogTitle = QStringLiteral("Log file path");
  cdLogFile.DefaultExt = QStringLiteral("txt");
  cdLogFile.Filter = QStringLiteral("txt");
  // The dialog opens at what the box holds, so that cancelling it leaves the box as it was.
  cdLogFile.FileName = txtLogFile->text();
  cdLogFile.ShowSave(this);
  txtLogFile->setText(cdLogFile.FileName);
}

void frmSchedule::cmdCancel_Click() {
  hide();
  close();
}

void frmSchedule::showError(const QString& prompt) const {
  dialogs::ShowMessage(prompt, 16, QStringLiteral("Error"));
}

void frmSchedule::cmdSchedule_Click() {
  const QString name = txtTaskName->text();
  if (name.isEmpty()) {
    showError(QStringLiteral("Please enter a valid task name"));
    txtTaskName->setFocus();
    return;
  }
  // Trimming serves the test only: a path of blanks counts as missing, but the settings file gets
  // the text as typed.
  if (txtLogFile->text().trimmed().isEmpty()) {
    showError(QStringLiteral("Please specify the log file destination"));
    txtLogFile->setFocus();
    return;
  }
  // The name becomes a file name and part of the scheduled command.
  if (const auto problem = sys::taskNameProblem(name)) {
    showError("Please enter a valid task name (" + *problem + ")");
    txtTaskName->setFocus();
    return;
  }
  // The box counts characters, a file name bytes.
  if (const qsizetype over = PendingSettingsFile::bytesOverNameLimit(dataFolder_, name + ".dcs"); over > 0) {
    // These are the bytes of the name without its extension, while the excess is measured with it,
    // so the difference is the room left for the name itself. With 200 bytes and an excess of 12,
    // the message says that at most 188 fit.
    const qsizetype bytes = QFile::encodeName(name).size();
    showError(QStringLiteral("Please enter a valid task name (too long for a file name: it takes %1 bytes, at most "
                             "%2 fit; a letter beyond plain ASCII takes two to four)")
                  .arg(bytes)
                  .arg(bytes - over));
    txtTaskName->setFocus();
    return;
  }
  try {
    scheduleTask(name);
  } catch (const ado::Error& error) {
    const QString description = QString::fromStdString(error.Description());
    // scheduleTask raises this number itself when the settings file is already there, so the focus
    // goes back to the name.
    if (error.Number() == ado::errc::FileExists) {
      showError(QStringLiteral("This task already exists. Please enter a another name"));
      txtTaskName->setFocus();
    } else if (error.Number() == RefusedValue) {
      // A refused value is explained by its description alone, without the "Unknown error" prefix
      // and number.
      showError(description);
    } else {
      showError("Unknown error " + QString::number(error.Number()) + " - " + description);
    }
  } catch (const std::exception& error) {
    showError("Unknown error " + QString::number(ado::errc::Unspecified) + " - " + QString::fromUtf8(error.what()));
  }
}

// The order matters: the file is written and closed first, and gets its final name only once the
// task is registered. If registration throws, putInPlace is not reached and the name stays free
// for another try.
void frmSchedule::scheduleTask(const QString& name) {
  PendingSettingsFile settings(dataFolder_, name + ".dcs");
  // An existing task's file stays as it is, also when its crontab entry is gone.
  if (QFileInfo::exists(settings.path()))
    throw ado::Error(ado::errc::FileExists, "Tablora", "The settings file of that task exists.");
  {
    sys::TextFile file = settings.create();
    // Both database objects are dereferenced here, so a direction must have been chosen in the
    // wizard. A table list that was not set yet is written as an empty one.
    WriteSettingsFile(file, wizard_.currentDirection(), *wizard_.dbSrc, *wizard_.dbDest,
                      wizard_.colTables.value_or(engine::NameList{}), txtLogFile->text());
    file.Close();
  }
  sys::Scheduler scheduler(services_.runCommand);
  // Built once and used twice, so the window shows the same start time that was registered; a
  // second call could read a later clock.
  const sys::TaskDefinition scheduledTask = taskFor(name);
  scheduler.registerTask(scheduledTask);
  try {
    settings.putInPlace();
  } catch (const ado::Error&) {
    // No task without its file.
    scheduler.removeTask(name);
    // The original error travels on to cmdSchedule_Click, which shows it; the settings window
    // below is then not opened.
    throw;
  }
  if (services_.showTaskSettings)
    services_.showTaskSettings(this, scheduledTask);
  else
    TaskSettingsDialog(scheduledTask, this).exec();
}

sys::TaskDefinition frmSchedule::taskFor(const QString& name) const {
  sys::TaskDefinition task;
  task.name = name;
  task.program = services_.program.isEmpty() ? QCoreApplication::applicationFilePath() : services_.program;
  // The argument is a bare file name without a folder, so it depends on the folder given in the
  // next two settings.
  task.arguments = {name + ".dcs"};
  task.workingFolder = dataFolder_;
  // The run looks for its settings file in the folder it was written to, whatever its environment.
  task.environment = {{QStringLiteral("TABLORA_HOME"), dataFolder_}};
  task.start = services_.now ? services_.now() : QDateTime::currentDateTime();
  return task;
}

}  // namespace wizard
