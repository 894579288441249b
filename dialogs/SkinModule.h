#pragma once
// Gives a borderless window the look and behaviour of a skinned dialog: the current skin's images
// on its frame and title bar, a rounded outline, and moving by its title bar. The window holds
// ui::ImageControl children named after the skin's images (imgTitleLeft, ...) and a label lblTitle.
#include <QString>
#include <QWidget>

namespace dialogs {

// The skin in use: the settings value "Current Skin", or "Blue" when it is absent or would lead
// out of the skins folder.
QString currentSkin();
// The folder of the current skin's pictures, one GIF per image, named after the image.
QString skinFolder();

// Loads the current skin's pictures into every image whose name holds "img" (in any case); an
// image whose file is missing or unreadable keeps the picture it had. Never fails.
void LoadSkin(QWidget& window);
// Grey background, the caption from lblTitle, the rounded outline, and the frame and title-bar
// images placed along the window's edges.
void LayoutSkin(QWidget& window);
// Cuts the window to a rectangle with corners rounded on a 24 x 24 pixel ellipse.
void SetRoundRegion(QWidget& window);
// Puts the window into the topmost layer or takes it out.
void SetTopMost(QWidget& window, bool OnTop);
// From a mouse-button-down handler: the window follows the pointer until the button is released.
// A maximised window does not move.
void DragForm(QWidget& window);

}  // namespace dialogs
