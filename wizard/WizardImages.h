#pragma once
// The pictures of the wizard window, drawn at start: the help image in its two looks and the logo.
#include <QPixmap>

namespace wizard {

// Picture 1 (normal) and picture 2 (the pointer over it) of the help image.
QPixmap helpPicture(bool hovered, int size);
QPixmap logoPicture(QSize size);

}  // namespace wizard
