// "Schedule Conversion" on the last page opens the scheduling dialog.
#include "platform/ui/KivButtons_H.h"
#include "wizard/frmWizard.h"

namespace wizard {

void frmWizard::wireScheduleButton() {
  onClick(cmdSchedule, &frmWizard::cmdSchedule_Click);
}

void frmWizard::cmdSchedule_Click() {
  // A new dialog each time: what was typed into the last one is gone.
  auto* dialog = new frmSchedule(*this, services_.schedule, dataFolder(), this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->show();
}

}  // namespace wizard
