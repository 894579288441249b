#pragma once
// The desktop's file dialog, for choosing a file to write to.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace sys {

struct FileDialogRequest {
  QString title;
  QString defaultSuffix;  // added to a chosen name without one ("txt")
  QString filter;         // the extension the dialog lists ("txt": *.txt)
  QString fileName;       // selected when the dialog opens
};

// Shows a save dialog and returns the chosen file, or nothing when it was cancelled. Choosing a
// file that exists asks nothing: the caller appends to it.
using FileChooser = std::function<std::optional<QString>(QWidget* parent, const FileDialogRequest& request)>;
std::optional<QString> chooseFileToSave(QWidget* parent, const FileDialogRequest& request);

class FileDialog {
 public:
  explicit FileDialog(FileChooser chooser = chooseFileToSave) : chooser_(std::move(chooser)) {}

  QString DialogTitle;
  QString DefaultExt;
  QString Filter;
  QString FileName;

  // Shows the dialog at FileName. FileName becomes the chosen file, and stays as it was when the
  // dialog is cancelled.
  void ShowSave(QWidget* parent);

 private:
  FileChooser chooser_;
};

}  // namespace sys
