#pragma once
// Moving a window with the pointer where the window system cannot move it itself.
#include <QWidget>

namespace ui {

// From a mouse-button-down handler: the window follows the pointer until the buttons are
// released. The pointer's position at the call is the grip point.
void followPointer(QWidget& window);

}  // namespace ui
