// Page 5: moving table names between the available and the selected list. The order of the
// selected list is the order in which the tables are converted.
#include <QListWidget>
#include <memory>

#include "platform/ui/KivButtons_H.h"
#include "wizard/ListNewIndex.h"
#include "wizard/frmWizard.h"

namespace wizard {

namespace {

// The selected entry, or -1.
int currentIndexOf(const QListWidget* list) {
  const int row = list->currentRow();
  return row >= 0 && list->item(row)->isSelected() ? row : -1;
}

// Selects entry `row`; -1 leaves the list without a selection.
void setCurrentIndex(QListWidget* list, int row) {
  if (row < 0)
    list->setCurrentRow(-1, QItemSelectionModel::Clear);
  else
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

// Moves entry `row` of `from` to the end of `to`; the entries below it move up, and `from` is
// left without a selection (the toolkit would select the next entry in its place).
void moveEntry(QListWidget* from, int row, QListWidget* to) {
  to->addItem(from->item(row)->text());
  setCurrentIndex(from, -1);
  const std::unique_ptr<QListWidgetItem> taken(from->takeItem(row));
}

// After the selected entry has gone: the same place again, or the new last entry when it was
// the last one.
void reselect(QListWidget* list, int remembered) {
  if (list->count() == 0) return;
  setCurrentIndex(list, remembered > list->count() - 1 ? remembered - 1 : remembered);
}

}  // namespace

void frmWizard::wireTableSelection() {
  for (QListWidget* list : {lstSrcTables, lstDestTables}) new ListNewIndex(list);
  onClick(cmdSLR, &frmWizard::cmdSLR_Click);
  onClick(cmdMLR, &frmWizard::cmdMLR_Click);
  onClick(cmdSRL, &frmWizard::cmdSRL_Click);
  onClick(cmdMRL, &frmWizard::cmdMRL_Click);
  connect(lstSrcTables, &QListWidget::itemDoubleClicked, this,
          [this] { runHandler([this] { lstSrcTables_DblClick(); }); });
  connect(lstDestTables, &QListWidget::itemDoubleClicked, this,
          [this] { runHandler([this] { lstDestTables_DblClick(); }); });
}

void frmWizard::cmdSLR_Click() {
  const int remembered = currentIndexOf(lstSrcTables);
  for (int i = 0; i < lstSrcTables->count();) {
    if (lstSrcTables->item(i)->isSelected())
      moveEntry(lstSrcTables, i, lstDestTables);
    else
      ++i;
  }
  reselect(lstSrcTables, remembered);
  setCurrentIndex(lstDestTables, newIndexOf(lstDestTables));
}

// Every available table, in its order.
void frmWizard::cmdMLR_Click() {
  while (lstSrcTables->count() > 0) moveEntry(lstSrcTables, 0, lstDestTables);
  setCurrentIndex(lstDestTables, newIndexOf(lstDestTables));
}

// An entry moved back goes to the end of the available list and is selected there.
void frmWizard::cmdSRL_Click() {
  const int remembered = currentIndexOf(lstDestTables);
  for (int i = 0; i < lstDestTables->count();) {
    if (lstDestTables->item(i)->isSelected())
      moveEntry(lstDestTables, i, lstSrcTables);
    else
      ++i;
    setCurrentIndex(lstSrcTables, newIndexOf(lstSrcTables));
  }
  reselect(lstDestTables, remembered);
}

void frmWizard::cmdMRL_Click() {
  cmdSRL_Click();
}

void frmWizard::lstSrcTables_DblClick() {
  cmdSLR_Click();
}

void frmWizard::lstDestTables_DblClick() {
  cmdSRL_Click();
}

}  // namespace wizard
