#include "wizard/BatchRun.h"

#include <QDir>
#include <QTextStream>

#include "platform/ado/Error.h"
#include "platform/system/Folders.h"
#include "platform/system/Printable.h"
#include "platform/system/RunLock.h"
#include "platform/ui/Program.h"
#include "wizard/SettingsLines.h"
#include "wizard/WizardHost.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

void tell(const QString& text) {
  QTextStream(stderr) << "Tablora: " << sys::printable(text) << Qt::endl;
}

// Why a finished run does not count as a success; nothing when it does.
std::optional<QString> shortfallOf(const TransferOutcome& outcome) {
  if (!outcome.ended) return QStringLiteral("did not run to its end");
  if (outcome.failedTables == 0 && outcome.errorsReported == 0) return std::nullopt;
  return QStringLiteral("ended with %1 failed table(s) and %2 reported error(s)")
      .arg(outcome.failedTables)
      .arg(outcome.errorsReported);
}

// A run that finds the previous run of its settings file still going does not start: it says so
// on standard error and, when the file names a log that can be opened, there as well.
int tellStillGoing(sys::TextFile& settings, const QString& path) {
  const QString line = "Conversion not started: the previous run of \"" + path + "\" is still going.";
  tell(line);
  try {
    const SettingsLines lines = readSettingsLines(settings);
    std::optional<sys::TextFile> log = sys::TextFile::openForAppending(readLogPath(lines[18]), true);
    appendToLog(log, line);
  } catch (const ado::Error& error) {
    tell("the log cannot be written: " + QString::fromStdString(error.Description()));
  }
  return 1;
}

// The run's status, from how the transfer went and whether its log took every line.
int statusOf(const frmWizard& wizard, const QString& path) {
  ui::Program& program = ui::Program::instance();
  int status = 0;
  if (program.isEnding()) {
    status = program.exitCode();
  } else if (const auto shortfall = shortfallOf(wizard.transferOutcome)) {
    tell("the conversion of \"" + path + "\" " + *shortfall + "; its log tells more.");
    status = 1;
  }
  if (wizard.tsLog && wizard.tsLog->writeFailed()) {
    tell("the conversion of \"" + path + "\" is not whole: its log did not take every line.");
    if (status == 0) status = 1;
  }
  return status;
}

}  // namespace

int RunBatch(frmWizard& wizard, const QString& settingsName) {
  ui::Program& program = ui::Program::instance();
  const QString folder = sys::dataFolder();
  if (!QDir::setCurrent(folder)) {
    tell("the data folder \"" + folder + "\" cannot be entered.");
    return 1;
  }
  // The message boxes of a batch run reach its log too.
  program.setLogWriter([&wizard](const QString& line) { appendToLog(wizard.tsLog, line); });
  struct LogWriterReset {
    LogWriterReset() = default;
    LogWriterReset(const LogWriterReset&) = delete;
    LogWriterReset& operator=(const LogWriterReset&) = delete;
    ~LogWriterReset() { ui::Program::instance().setLogWriter({}); }
  } const reset;

  const QString path = QDir(folder).absoluteFilePath(settingsName);
  try {
    sys::TextFile settings = sys::TextFile::openForReading(path);
    // Held until the run returns: a run by hand and a scheduled run of one file never overlap.
    const std::optional<sys::RunLock> lock = sys::RunLock::tryTake(path);
    if (!lock) return tellStillGoing(settings, path);
    wizard.RunSettingsFile(settings);
  } catch (const ado::Error& error) {
    tell("the conversion settings file \"" + path + "\" cannot be opened: " +
         QString::fromStdString(error.Description()) + " (error " + QString::number(error.Number()) + ")");
    return 1;
  } catch (const ui::ProgramEnd& end) {
    const int status = statusOf(wizard, path);
    return status != 0 ? status : end.exitCode;
  }
  return statusOf(wizard, path);
}

}  // namespace wizard
