// "Transfer Tables Now": hands the source, the destination and the table list to the engine. The
// progress is shown by the event handlers while the call runs.
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>

#include "dialogs/MessageBox.h"
#include "platform/ado/Error.h"
#include "platform/ui/KivButtons_H.h"
#include "wizard/frmWizard.h"

namespace wizard {

void frmWizard::wireTransferPage() {
  onClick(cmdTransferTables, &frmWizard::cmdTransferTables_Click);
}

void frmWizard::cmdTransferTables_Click() {
  if (!colTables) return;
  transferOutcome = TransferOutcome{};
  // The run disables this button and leaves only Cancel: the focus waits in the queue instead,
  // so that a key meant for one of the run's boxes cannot ask to exit.
  if (focusWidget() == cmdTransferTables) lstSelectedTables->setFocus();
  try {
    dbSrc->TransferToDest(*dbDest, *colTables);
  } catch (const ado::Error& failure) {
    dialogs::ShowMessage("Unexpected error no. " + QString::number(failure.Number()) + " _ " +
                             QString::fromStdString(failure.Description()),
                         0);
  } catch (const std::exception& failure) {
    dialogs::ShowMessage(
        "Unexpected error no. " + QString::number(ado::errc::Unspecified) + " _ " + QString::fromUtf8(failure.what()),
        0);
  }
  // A transfer that gave up before its end (a connection that could not be opened) leaves the
  // page ready for another try, not locked with only Cancel left.
  if (!transferOutcome.ended) restoreReadyState();
}

// The page as it was entered: every listed table in the queue, nothing converted, both buttons
// and the navigation of the last page enabled.
void frmWizard::restoreReadyState() {
  lstSelectedTables->clear();
  for (const std::string& table : *colTables) lstSelectedTables->addItem(QString::fromStdString(table));
  lstConvertedTables->clear();
  lblStatus->setText(QStringLiteral("- - - - -"));
  pbTablesProgress->setValue(0);
  pbRecordsProgress->setValue(0);
  UpdateNavButtons(mnCurStep);
  cmdTransferTables->setEnabled(true);
  cmdSchedule->setEnabled(true);
}

}  // namespace wizard
