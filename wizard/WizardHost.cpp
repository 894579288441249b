#include "wizard/WizardHost.h"

#include <QTextStream>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/system/Printable.h"
#include "platform/ui/Program.h"

namespace wizard {

void WizardHost::ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title) {
  dialogs::ShowMessage(QString::fromStdString(prompt), buttons, QString::fromStdString(title));
}

bool WizardHost::IsBatchMode() const {
  return ui::Program::instance().isBatchMode();
}

bool appendToLog(std::optional<sys::TextFile>& log, const QString& line) {
  if (!log || !log->isOpen()) return true;
  try {
    log->WriteLine(sys::printable(line));
    return true;
  } catch (const ado::Error& error) {
    QTextStream(stderr) << "Tablora: the log cannot be written: " << QString::fromStdString(error.Description())
                        << Qt::endl;
    return false;
  }
}

void WizardHost::WriteLogLine(const std::string& line) {
  const QString text = QString::fromStdString(line);
  // Why a batch run could not connect is told where its user looks first, too.
  const bool failure = IsBatchMode() && text.startsWith(QLatin1String("Conversion Failed! "));
  if (failure) QTextStream(stderr) << "Tablora: " << sys::printable(text) << Qt::endl;
  // A log that cannot be written must not end the transfer, nor hide what it was told.
  if (!appendToLog(log_, text) && !failure) QTextStream(stderr) << sys::printable(text) << Qt::endl;
}

void WizardHost::DoEvents() {
  ui::Program::instance().doEvents();
}

}  // namespace wizard
