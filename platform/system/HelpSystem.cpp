/*
 * Opens help topics in windows that are found again by file path or by handle. No list of windows
 * is kept: openHelpWindows picks the visible ones out of the application's top-level widgets, and
 * the other lookups go through it. A file and topic are resolved before a window is touched, so a
 * failure leaves the open windows as they were.
 */
#include "platform/system/HelpSystem.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include "platform/system/HelpWindow.h"

namespace sys {

namespace {

template <typename Wanted>
HelpWindow* openWindow(Wanted wanted) {
  for (HelpWindow* window : openHelpWindows())
    if (wanted(*window)) return window;
  return nullptr;
}

// Help windows still open when the program ends close with it.
void deleteHelpWindows() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (dynamic_cast<HelpWindow*>(widget) != nullptr) delete widget;
}

HelpHandle nextHandle() {
  static HelpHandle last = 0;
  // A static initializer runs once, so the clean-up is registered with the first handle and not
  // again.
  static const bool cleanUpRegistered = (qAddPostRoutine(deleteHelpWindows), true);
  (void)cleanUpRegistered;
  // Counting starts at 1, which leaves 0 to mean no window.
  return ++last;
}

// Not modal: the help system's notice never holds up the program.
void tellUser(const QString& text) {
  auto* notice = new QMessageBox(QMessageBox::Warning, QStringLiteral("Help"), text);
  notice->setAttribute(Qt::WA_DeleteOnClose);
  notice->show();
}

}  // namespace

HelpHandle showHelpContext(const QString& helpFile, std::int32_t context) {
  // Made absolute so that different relative spellings of a path find the same open window.
  const QString path = QFileInfo(helpFile).absoluteFilePath();
  auto file = ChmFile::open(path);
  if (!file) {
    tellUser(QStringLiteral("Cannot open the help file \"%1\".").arg(helpFile));
    return 0;
  }
  // A negative number wraps around: -1 is looked up as 4294967295.
  const auto topic = file->topicForContext(static_cast<std::uint32_t>(context));
  if (!topic) {
    tellUser(QStringLiteral("The help file \"%1\" has no topic for the context number %2.").arg(helpFile).arg(context));
    return 0;
  }
  HelpWindow* window = openWindow([&](const HelpWindow& open) { return open.path() == path; });
  // A reused window keeps its own ChmFile; the one opened above then served just to find the
  // topic.
  if (window == nullptr) window = new HelpWindow(std::move(*file), path, nextHandle());
  window->showTopic(*topic);
  window->show();
  window->raise();
  window->activateWindow();
  return window->handle();
}

bool isHelpWindow(HelpHandle handle) {
  return handle != 0 && openWindow([&](const HelpWindow& open) { return open.handle() == handle; }) != nullptr;
}

std::vector<HelpWindow*> openHelpWindows() {
  std::vector<HelpWindow*> windows;
  if (qApp == nullptr) return windows;
  // A closed window may still await its deletion; the visibility test leaves it out, so its handle
  // stops counting at once.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<HelpWindow*>(widget); window != nullptr && window->isVisible())
      windows.push_back(window);
  return windows;
}

void closeHelpWindow(HelpHandle handle) {
  if (handle == 0) return;
  if (HelpWindow* window = openWindow([&](const HelpWindow& open) { return open.handle() == handle; })) window->close();
}

}  // namespace sys
