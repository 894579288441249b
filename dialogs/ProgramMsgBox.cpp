/*
 * Keeps one message box window alive between messages. A request passes through ensureProgramBox,
 * which builds the window if there is none, to showModal; a nested request finds programBoxShown
 * set and gets a temporary window. Destructors restore the build count and the shown flag, so an
 * exception leaves neither stuck.
 */
#include "dialogs/ProgramMsgBox.h"

#include <QCoreApplication>
#include <memory>

namespace dialogs {

namespace {

int buildsRunning = 0;
bool programBoxShown = false;

std::unique_ptr<frmMsgBox>& programBox() {
  static std::unique_ptr<frmMsgBox> box;
  return box;
}

// Widgets must go before the application object does.
void releaseProgramBox() {
  programBox().reset();
}

std::unique_ptr<frmMsgBox> buildBox() {
  ++buildsRunning;
  struct Built {
    Built() = default;
    Built(const Built&) = delete;
    Built& operator=(const Built&) = delete;
    ~Built() { --buildsRunning; }
  } built;
  auto box = std::make_unique<frmMsgBox>();
  box->Form_Load();
  return box;
}

frmMsgBox& ensureProgramBox() {
  static const bool releaseRegistered = (qAddPostRoutine(releaseProgramBox), true);
  (void)releaseRegistered;
  // The pointer is set only after Form_Load has returned, so a failed build leaves it empty and
  // the next message tries again.
  if (!programBox()) programBox() = buildBox();
  return *programBox();
}

}  // namespace

frmMsgBox* programMsgBox() noexcept {
  return programBox().get();
}

bool isMsgBoxBeingBuilt() noexcept {
  return buildsRunning > 0;
}

ui::MessageAnswer showInProgramMsgBox(const ui::MessageRequest& request) {
  frmMsgBox& box = ensureProgramBox();
  if (programBoxShown) return buildBox()->showModal(request);
  programBoxShown = true;
  struct Shown {
    Shown() = default;
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;
    ~Shown() { programBoxShown = false; }
  } shown;
  const ui::MessageAnswer answer = box.showModal(request);
  // This destroys the old window, so `box` must not be used afterwards.
  if (box.closedByImage()) programBox() = buildBox();
  return answer;
}

}  // namespace dialogs
