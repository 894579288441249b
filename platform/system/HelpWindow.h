#pragma once
// The help viewer's window: the contents of a compiled help file beside the topic on view.
#include <QString>
#include <QWidget>
#include <cstdint>

#include "platform/system/ChmFile.h"

class QTextBrowser;
class QTreeWidget;

namespace sys {

class HelpWindow final : public QWidget {
 public:
  // A top-level window of its own, deleted when closed.
  HelpWindow(ChmFile file, QString path, std::int32_t handle);

  // `topic` is a path inside the file, such as "/step1.htm".
  void showTopic(const QString& topic);
  QString currentTopic() const;

  std::int32_t handle() const noexcept { return handle_; }
  const QString& path() const noexcept { return path_; }

 private:
  void fillContents();
  // Selects the topic's entry in the contents.
  void markTopic(const QString& topic);

  ChmFile file_;
  QString path_;
  std::int32_t handle_;
  QTreeWidget* contents_;
  QTextBrowser* browser_;
};

}  // namespace sys
