#pragma once
// Opens the program's compiled help file at a context number, in a help window of its own (not
// owned by any window of the program), and closes that window again.
#include <QString>
#include <cstdint>

namespace dialogs {

class HTMLHelpViewer {
 public:
  HTMLHelpViewer() = default;
  // Closes the help window opened last.
  ~HTMLHelpViewer();
  HTMLHelpViewer(const HTMLHelpViewer&) = delete;
  HTMLHelpViewer& operator=(const HTMLHelpViewer&) = delete;

  const QString& HelpFile() const noexcept { return helpFile_; }
  void setHelpFile(const QString& helpFile) { helpFile_ = helpFile; }

  // Shows the topic of `lngContextID`. The handle of the help window is kept, 0 when no window
  // opened (missing file, no topic for the number); nothing is reported by the program itself.
  void ShowContext(std::int32_t lngContextID);
  // Closes the window of the last help call, if it still exists; the kept handle stays.
  void Unload();

  std::int32_t windowHandle() const noexcept { return windowHandle_; }

 private:
  QString helpFile_;
  std::int32_t windowHandle_ = 0;
};

// The program's one help wrapper, created on first use.
HTMLHelpViewer& HelpViewer();

}  // namespace dialogs
