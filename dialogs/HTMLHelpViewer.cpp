/*
 * Passes help calls to the system layer and remembers the latest window's handle, which is checked
 * before closing because the user may have closed it.
 */
#include "dialogs/HTMLHelpViewer.h"

#include "platform/system/HelpSystem.h"

namespace dialogs {

HTMLHelpViewer::~HTMLHelpViewer() {
  Unload();
}

void HTMLHelpViewer::ShowContext(std::int32_t lngContextID) {
  windowHandle_ = sys::showHelpContext(helpFile_, lngContextID);
}

void HTMLHelpViewer::Unload() {
  if (sys::isHelpWindow(windowHandle_)) sys::closeHelpWindow(windowHandle_);
}

HTMLHelpViewer& HelpViewer() {
  static HTMLHelpViewer viewer;
  return viewer;
}

}  // namespace dialogs
