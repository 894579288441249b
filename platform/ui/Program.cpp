#include "platform/ui/Program.h"

#include <QCoreApplication>

namespace ui {

Program& Program::instance() {
  static Program program;
  return program;
}

void Program::doEvents() {
  if (!ending_) QCoreApplication::processEvents();
  if (ending_) throw ProgramEnd{exitCode_};
}

void Program::end(int exitCode) {
  if (!ending_) exitCode_ = exitCode;
  ending_ = true;
  // Leaves every running event loop, modal ones included, and keeps new ones from running.
  QCoreApplication::exit(exitCode_);
}

void Program::guarded(const std::function<void()>& handler) {
  try {
    handler();
  } catch (const ProgramEnd&) {
    // The program is ending; the event loop is left as soon as this handler returns.
  }
}

}  // namespace ui
