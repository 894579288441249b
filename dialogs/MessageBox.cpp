#include "dialogs/MessageBox.h"

#include <QTextStream>
#include <stdexcept>

#include "dialogs/ProgramMsgBox.h"
#include "platform/system/Printable.h"
#include "platform/ui/MessagePresenter.h"
#include "platform/ui/Program.h"

namespace dialogs {

std::int32_t MessageResult = 0;

namespace {

const QString ProgramTitle = QStringLiteral("Tablora");

ui::MessageAnswer present(const ui::MessageRequest& request) {
  if (auto* presenter = ui::messagePresenter()) return presenter->present(request);
  return showInProgramMsgBox(request);
}

// No box opens in a batch run, while the program is ending, or while the box itself is being
// built (a failure there must not ask for the box it is building): the text goes to standard
// error and, when open, to the log.
bool opensNoBox() {
  const auto& program = ui::Program::instance();
  return program.isBatchMode() || program.isEnding() || isMsgBoxBeingBuilt();
}

void report(const QString& prompt, const QString& title) {
  QTextStream(stderr) << sys::printable(title) << ": " << sys::printable(prompt) << Qt::endl;
  ui::Program::instance().writeLog(prompt + " - " + title);
}

}  // namespace

void ShowMessage(const QString& Prompt, std::int32_t Buttons, QString& Title) {
  if (Title.trimmed().isEmpty()) Title = ProgramTitle;
  if (opensNoBox()) return report(Prompt, Title);
  if (present({ui::MessageKind::Notice, Prompt, Buttons, Title}) != ui::MessageAnswer::Closed) MessageResult = 6;
}

void ShowMessage(const QString& Prompt, std::int32_t Buttons, const QString& Title) {
  QString title = Title;
  ShowMessage(Prompt, Buttons, title);
}

void AskYesNo(const QString& Prompt, std::int32_t Buttons, QString& Title) {
  // A question never inherits an earlier answer: only "Yes" makes it 6.
  MessageResult = 7;
  if (Title.trimmed().isEmpty()) Title = ProgramTitle;
  if (opensNoBox()) return report(Prompt, Title);
  try {
    if (present({ui::MessageKind::Question, Prompt, Buttons, Title}) == ui::MessageAnswer::Yes) MessageResult = 6;
  } catch (const std::exception& failure) {
    ShowMessage(QString::fromUtf8(failure.what()), 0, QString());
    MessageResult = 7;  // the notice's "OK" is no "Yes" to the question
  }
}

void AskYesNo(const QString& Prompt, std::int32_t Buttons, const QString& Title) {
  QString title = Title;
  AskYesNo(Prompt, Buttons, title);
}

}  // namespace dialogs
