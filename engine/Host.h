#pragma once
// What the engine needs of the program around it. The engine never includes Qt Widgets.
#include <cstdint>
#include <string>

namespace engine {

class Host {
 public:
  virtual ~Host() = default;
  // The program's message box (style: 16 error, 64 information, else exclamation; an empty or
  // blank title shows the program's title).
  virtual void ShowMessage(const std::string& prompt, std::int32_t buttons, const std::string& title) = 0;
  // True in a batch run (the command line names a settings file).
  virtual bool IsBatchMode() const = 0;
  // One line (the text, then CR LF) in the open conversion log; nothing when no log is open.
  virtual void WriteLogLine(const std::string& line) = 0;
  // Lets pending window messages run. May throw ui::ProgramEnd when the program is asked to end:
  // the engine must let that through (its traps catch ado::Error and std::exception only) so the
  // transfer unwinds, closing its connections.
  virtual void DoEvents() = 0;
};

}  // namespace engine
