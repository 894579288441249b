#include "dialogs/MessageBox.h"

#include <QMessageBox>
#include <QTextStream>

#include "platform/ui/MessagePresenter.h"
#include "platform/ui/Program.h"

namespace dialogs {

std::int32_t MessageResult = 0;

namespace {

const QString ProgramTitle = QStringLiteral("Tablora");

ui::MessageAnswer present(const ui::MessageRequest& request) {
  if (auto* presenter = ui::messagePresenter()) return presenter->present(request);
  // Stand-in until the skinned box is in place.
  QMessageBox box(request.kind == ui::MessageKind::Question ? QMessageBox::Question : QMessageBox::Information,
                  request.title, request.prompt,
                  request.kind == ui::MessageKind::Question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
  const int answer = box.exec();
  if (request.kind == ui::MessageKind::Notice) return ui::MessageAnswer::Ok;
  return answer == QMessageBox::Yes ? ui::MessageAnswer::Yes : ui::MessageAnswer::No;
}

// A batch run opens no box: the text goes to standard error and, when open, to the log.
void report(const QString& prompt, const QString& title) {
  QTextStream(stderr) << title << ": " << prompt << Qt::endl;
  ui::Program::instance().writeLog(prompt + " - " + title);
}

}  // namespace

void ShowMessage(const QString& Prompt, std::int32_t Buttons, QString& Title) {
  if (Title.trimmed().isEmpty()) Title = ProgramTitle;
  if (ui::Program::instance().isBatchMode()) return report(Prompt, Title);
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
  if (ui::Program::instance().isBatchMode()) return report(Prompt, Title);
  if (present({ui::MessageKind::Question, Prompt, Buttons, Title}) == ui::MessageAnswer::Yes) MessageResult = 6;
}

void AskYesNo(const QString& Prompt, std::int32_t Buttons, const QString& Title) {
  QString title = Title;
  AskYesNo(Prompt, Buttons, title);
}

}  // namespace dialogs
