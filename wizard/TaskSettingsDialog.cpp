/*
 * Shows a scheduled task as selectable but unchangeable text, together with the crontab entry that
 * sys::Scheduler forms for it. The constructor does all the work: it fills a form row by row, then
 * puts it above an OK button. No reference to the task is kept, so the task need not outlive the
 * call.
 */
#include "wizard/TaskSettingsDialog.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace wizard {

namespace {

// Plain text keeps a name or path holding "<" or "&" as it is, instead of reading it as markup.
// The parent owns the label.
QLabel* valueLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

TaskSettingsDialog::TaskSettingsDialog(const sys::TaskDefinition& task, QWidget* parent) : QDialog(parent) {
  setWindowTitle(task.name);
  auto* form = new QFormLayout;
  form->addRow(QStringLiteral("Task:"), valueLabel(task.name, this));
  form->addRow(QStringLiteral("Runs:"), valueLabel((QStringList{task.program} + task.arguments).join(' '), this));
  form->addRow(QStringLiteral("In folder:"), valueLabel(task.workingFolder, this));
  form->addRow(QStringLiteral("When:"), valueLabel(QStringLiteral("every day at %1, from %2")
                                                       .arg(task.start.time().toString(QStringLiteral("HH:mm")),
                                                            QLocale().toString(task.start.date(), QLocale::LongFormat)),
                                                   this));
  // Broken at blanks only, so that no option is cut in two.
  auto* entry = new QPlainTextEdit(sys::Scheduler::markerFor(task.name) + '\n' + sys::Scheduler::entryFor(task), this);
  entry->setReadOnly(true);
  entry->setWordWrapMode(QTextOption::WordWrap);
  entry->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // Six lines of text and 12 pixels to spare: a line spacing of 15 gives 102. The font must be set
  // before this, since its metrics decide the height; a longer entry scrolls.
  entry->setFixedHeight(entry->fontMetrics().lineSpacing() * 6 + 12);
  form->addRow(QStringLiteral("Crontab entry:"), entry);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // The form gets its owner only when it is added to this layout.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(buttons);
  setMinimumWidth(680);
}

}  // namespace wizard
