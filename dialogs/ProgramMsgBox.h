#pragma once
// The program's one message box window: created on first use, hidden after each answer and
// reused, and created anew at once after its close image was used.
#include "dialogs/frmMsgBox.h"

namespace dialogs {

// The window, or nullptr before the first message.
frmMsgBox* programMsgBox() noexcept;
// Shows `request` in the program's window. A message that arrives while that window is up gets a
// window of its own for the time it is shown.
ui::MessageAnswer showInProgramMsgBox(const ui::MessageRequest& request);
// True while a message box window is being built and skinned: a message then cannot use it.
bool isMsgBoxBeingBuilt() noexcept;

}  // namespace dialogs
