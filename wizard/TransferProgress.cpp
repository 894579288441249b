// The transfer events of both database objects: progress bars, status line, the queue and
// converted lists and the closing summary on the screen, or lines of the conversion log in a
// batch run. The handlers trap nothing.
#include <QDateTime>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <algorithm>
#include <memory>

#include "dialogs/MessageBox.h"
#include "platform/ui/KivButtons_H.h"
#include "platform/ui/Program.h"
#include "wizard/Navigation.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

bool batchMode() {
  return ui::Program::instance().isBatchMode();
}

// A bar stays full when a step would pass its maximum.
void stepBar(QProgressBar* bar) {
  if (bar->value() < bar->maximum()) bar->setValue(std::max(bar->value(), bar->minimum()) + 1);
}

// The system's general date and time: its short date and its time with seconds.
QString generalDateTime(const QDateTime& moment) {
  const QLocale locale = QLocale::system();
  QString timeFormat = locale.timeFormat(QLocale::LongFormat);
  timeFormat.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
  return locale.toString(moment.date(), QLocale::ShortFormat) + ' ' + locale.toString(moment.time(), timeFormat);
}

// "hh:mm:ss" of the time-of-day part: a run of 25 hours shows 01:00:00.
QString elapsedText(std::chrono::steady_clock::duration elapsed) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count() % 86400;
  return QStringLiteral("%1:%2:%3")
      .arg(seconds / 3600, 2, 10, QChar('0'))
      .arg(seconds / 60 % 60, 2, 10, QChar('0'))
      .arg(seconds % 60, 2, 10, QChar('0'));
}

const QString OpeningBanner = QStringLiteral("############### Tablora (New Conversion) #############");
const QString ClosingBanner =
    QStringLiteral("######################### End OF Conversion #############################");

}  // namespace

void frmWizard::pump() {
  ui::Program::instance().doEvents();
}

std::chrono::steady_clock::time_point frmWizard::now() const {
  return services_.clock ? services_.clock() : std::chrono::steady_clock::now();
}

void frmWizard::ReportMessage(const QString& Message, const QString& Title, std::int32_t& Style) {
  if (batchMode())
    host_.WriteLogLine((Message + " - " + Title).toStdString());
  else
    dialogs::ShowMessage(Message, Style, Title);
}

void frmWizard::dbMsSqlRef_ErrorOccured(const std::string& Message, std::int32_t messageStyle,
                                        const std::string& source) {
  ++transferOutcome.errorsReported;
  std::int32_t style = messageStyle;
  ReportMessage(QString::fromStdString(Message), QString::fromStdString(source), style);
}

void frmWizard::dbMsSqlRef_ConversionStarted(std::int32_t intNoOfTables, bool blnRelationsIncluded) {
  transferOutcome = TransferOutcome{};
  transferOutcome.listedTables = intNoOfTables;
  if (batchMode()) {
    host_.WriteLogLine(OpeningBanner.toStdString());
    host_.WriteLogLine(("Conversion started at: " + generalDateTime(QDateTime::currentDateTime())).toStdString());
    return;
  }
  for (QWidget* button : std::initializer_list<QWidget*>{cmdSchedule, cmdTransferTables, cmdNav[NavNext],
                                                         cmdNav[NavBack], cmdNav[NavFinish]})
    button->setEnabled(false);
  pbTablesProgress->setValue(0);
  pbTablesProgress->setMaximum(blnRelationsIncluded ? 2 * intNoOfTables : intNoOfTables);
  pbRecordsProgress->setValue(0);
  StartTime = now();
  lblStatus->setText(QStringLiteral("Initializing the conversion......."));
}

void frmWizard::dbMsSqlRef_TableConversionStarted(const std::string& strTableName) {
  const QString table = QString::fromStdString(strTableName);
  if (batchMode()) {
    host_.WriteLogLine(("Converting table '" + table + "' ..... ").toStdString());
    return;
  }
  pbRecordsProgress->setValue(0);
  lblStatus->setText("Converting table '" + table + "' .....");
}

// An empty table shows a full bar.
void frmWizard::dbMsSqlRef_TableContentTransferStarted(const std::string&, std::int32_t lngNoOfRecords) {
  if (lngNoOfRecords > 0) {
    pbRecordsProgress->setMaximum(lngNoOfRecords);
    pbRecordsProgress->setValue(0);
  } else {
    pbRecordsProgress->setMaximum(1);
    pbRecordsProgress->setValue(1);
  }
}

void frmWizard::dbMsSqlRef_TableRecordConverted() {
  stepBar(pbRecordsProgress);
  // Drawing and the window's events at most every few milliseconds, so that a fast copy is not
  // held back by them, while a Cancel is still answered within a moment.
  constexpr auto pumpInterval = std::chrono::milliseconds(5);
  const auto moment = std::chrono::steady_clock::now();
  if (moment - lastRowPump_ < pumpInterval) return;
  lastRowPump_ = moment;
  pump();
}

void frmWizard::dbMsSqlRef_TableConversionSuccessed(const std::string& strTableName) {
  ++transferOutcome.convertedTables;
  if (batchMode()) {
    host_.WriteLogLine("Done!");
    return;
  }
  stepBar(pbTablesProgress);
  pump();
  const QString table = QString::fromStdString(strTableName);
  lstConvertedTables->addItem(table);
  for (int row = 0; row < lstSelectedTables->count(); ++row) {
    if (lstSelectedTables->item(row)->text() != table) continue;
    const std::unique_ptr<QListWidgetItem> converted(lstSelectedTables->takeItem(row));
    break;
  }
}

// The name stays in the queue: what is left there at the end has failed.
void frmWizard::dbMsSqlRef_TableConversionFailed(const std::string&) {
  ++transferOutcome.failedTables;
  stepBar(pbTablesProgress);
  pump();
}

void frmWizard::dbMsSqlRef_TableRelationsConversionStarted(const std::string& strTableName) {
  lblStatus->setText("Converting relationships for table '" + QString::fromStdString(strTableName) + "' ......");
  pbRecordsProgress->setValue(0);
  stepBar(pbTablesProgress);
  pump();
}

void frmWizard::dbMsSqlRef_ConversionEnded() {
  transferOutcome.ended = true;
  // Every listed table that was not converted has failed, also one the transfer never reached.
  transferOutcome.failedTables =
      std::max(transferOutcome.failedTables, transferOutcome.listedTables - transferOutcome.convertedTables);
  lblStatus->setText(QStringLiteral("Done..."));
  if (batchMode()) {
    host_.WriteLogLine(("Conversion ended at: " + generalDateTime(QDateTime::currentDateTime())).toStdString());
    host_.WriteLogLine(ClosingBanner.toStdString());
    return;
  }
  const QString summary =
      "Transfer Complete!\r\nNo. of converted tables: " + QString::number(lstConvertedTables->count()) +
      "\r\nNo. of Failed tables: " + QString::number(lstSelectedTables->count()) +
      "\r\nElapsed time: " + elapsedText(now() - StartTime);
  dialogs::ShowMessage(summary, 64);
  cmdNav[NavCancel]->setEnabled(false);
  cmdNav[NavFinish]->setEnabled(true);
  cmdSchedule->setEnabled(true);
  lblStatus->setText(QStringLiteral("Conversion Completed."));
}

}  // namespace wizard
