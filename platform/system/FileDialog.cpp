/*
 * Runs the desktop's save dialog, and lets FileDialog hand its fields to its chooser and take back
 * the chosen name.
 */
#include "platform/system/FileDialog.h"

#include <QFileDialog>

namespace sys {

std::optional<QString> chooseFileToSave(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  dialog.setDefaultSuffix(request.defaultSuffix);
  if (!request.filter.isEmpty()) dialog.setNameFilter("*." + request.filter);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);
  // An accepted dialog without a file counts as cancelled, so constFirst has an element to return.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

void FileDialog::ShowSave(QWidget* parent) {
  // The fields are passed by position and must follow the member order of FileDialogRequest.
  if (auto chosen = chooser_(parent, {DialogTitle, DefaultExt, Filter, FileName})) FileName = std::move(*chosen);
}

}  // namespace sys
