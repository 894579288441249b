#pragma once
// The help system: opens a compiled help file at a context number in a help window of its own
// and closes that window on request. Windows are named by handles, 0 meaning none.
#include <QString>
#include <cstdint>
#include <vector>

namespace sys {

class HelpWindow;

using HelpHandle = std::int32_t;

// Shows the topic that `context` maps to, in the help window of that file (reused while it is
// open). Returns the window's handle, or 0 when no window opened: the file is missing or not a
// help file, or has no topic for the number; the help system then tells the user so itself.
HelpHandle showHelpContext(const QString& helpFile, std::int32_t context);
// True while the window is open; a closed window's handle is never used again.
bool isHelpWindow(HelpHandle handle);
// Closes the window, if it is still open.
void closeHelpWindow(HelpHandle handle);
// The help windows open now.
std::vector<HelpWindow*> openHelpWindows();

}  // namespace sys
