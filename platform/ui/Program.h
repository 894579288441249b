#pragma once
// The running program: its command line (batch mode), the event pump, and ending from anywhere.
#include <QString>
#include <functional>

namespace ui {

// Thrown by Program::doEvents once the program has been asked to end. It is not a std::exception,
// so no trap of the engine or the wizard swallows it: it unwinds the work in progress (closing
// connections through their destructors) up to the handler that started it, which returns to the
// event loop, or up to main in a batch run.
struct ProgramEnd {
  int exitCode = 0;
};

class Program {
 public:
  static Program& instance();

  // Empty for the wizard; the name of a conversion settings file for a batch run.
  void setCommandLine(QString commandLine) { commandLine_ = std::move(commandLine); }
  const QString& commandLine() const noexcept { return commandLine_; }
  bool isBatchMode() const noexcept { return !commandLine_.isEmpty(); }

  // Where batch-mode messages go besides standard error: the open conversion log. An empty
  // function when no log is open.
  void setLogWriter(std::function<void(const QString&)> writer) { logWriter_ = std::move(writer); }
  void writeLog(const QString& line) const {
    if (logWriter_) logWriter_(line);
  }

  // Lets pending window messages run once; throws ProgramEnd when the program is ending.
  void doEvents();
  // Asks the program to end with `exitCode`: every event loop is left, and the next doEvents
  // throws ProgramEnd. Safe from anywhere, also inside a modal box or a running transfer.
  void end(int exitCode = 0);
  bool isEnding() const noexcept { return ending_; }
  int exitCode() const noexcept { return exitCode_; }
  // Runs `handler` (a slot) so that a ProgramEnd thrown inside it stops at this boundary instead
  // of crossing Qt's event dispatch.
  static void guarded(const std::function<void()>& handler);

 private:
  QString commandLine_;
  std::function<void(const QString&)> logWriter_;
  bool ending_ = false;
  int exitCode_ = 0;
};

}  // namespace ui
