#include "wizard/WizardHost.h"

#include <QTextStream>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/ui/Program.h"

namespace wizard {

void WizardHost::ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title) {
  dialogs::ShowMessage(QString::fromStdString(prompt), buttons, QString::fromStdString(title));
}

bool WizardHost::IsBatchMode() const {
  return ui::Program::instance().isBatchMode();
}

void WizardHost::WriteLogLine(const std::string& line) {
  if (!log_ || !log_->isOpen()) return;
  try {
    log_->WriteLine(QString::fromStdString(line));
  } catch (const ado::Error& error) {
    // A log that cannot be written must not end the transfer, nor hide what it was told.
    QTextStream(stderr) << QString::fromStdString(line) << Qt::endl
                        << "The log cannot be written: " << QString::fromStdString(error.Description()) << Qt::endl;
  }
}

void WizardHost::DoEvents() {
  ui::Program::instance().doEvents();
}

}  // namespace wizard
