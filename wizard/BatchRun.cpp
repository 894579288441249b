#include "wizard/BatchRun.h"

#include <QDir>
#include <QTextStream>

#include "platform/ado/Error.h"
#include "platform/system/Folders.h"
#include "platform/ui/Program.h"
#include "wizard/WizardHost.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

void tell(const QString& text) {
  QTextStream(stderr) << "Tablora: " << text << Qt::endl;
}

// Why a finished run does not count as a success; nothing when it does.
std::optional<QString> shortfallOf(const TransferOutcome& outcome) {
  if (!outcome.ended) return QStringLiteral("did not run to its end");
  if (outcome.failedTables == 0 && outcome.errorsReported == 0) return std::nullopt;
  return QStringLiteral("ended with %1 failed table(s) and %2 reported error(s)")
      .arg(outcome.failedTables)
      .arg(outcome.errorsReported);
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
    ~LogWriterReset() { ui::Program::instance().setLogWriter({}); }
  } const reset;

  const QString path = QDir(folder).absoluteFilePath(settingsName);
  try {
    sys::TextFile settings = sys::TextFile::openForReading(path);
    wizard.RunSettingsFile(settings);
  } catch (const ado::Error& error) {
    tell("the conversion settings file \"" + path + "\" cannot be opened: " +
         QString::fromStdString(error.Description()) + " (error " + QString::number(error.Number()) + ")");
    return 1;
  } catch (const ui::ProgramEnd& end) {
    return end.exitCode;
  }
  if (program.isEnding()) return program.exitCode();
  if (const auto shortfall = shortfallOf(wizard.transferOutcome)) {
    tell("the conversion of \"" + path + "\" " + *shortfall + "; its log tells more.");
    return 1;
  }
  return 0;
}

}  // namespace wizard
