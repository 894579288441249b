/*
 * Gives a push button its own painted face and a tab order set by index. paintEvent draws the
 * whole button from its current state, and setTabIndex links the sibling buttons anew at each
 * call.
 */
#include "platform/ui/KivButtons_H.h"

#include <QLinearGradient>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace ui {

KivButtons_H::KivButtons_H(QWidget* parent) : QPushButton(parent) {
  // Makes Qt repaint as the pointer enters or leaves, which the lighter face in paintEvent depends
  // on.
  setAttribute(Qt::WA_Hover);
  setCursor(Qt::PointingHandCursor);
  // Enter presses the focused button as Space does, in any window, not only in a dialog.
  setAutoDefault(true);
  connect(this, &QPushButton::clicked, this, &KivButtons_H::Click);
}

void KivButtons_H::setTabIndex(int index) {
  tabIndex_ = index;
  QWidget* owner = parentWidget();
  // Without a parent the index is only stored.
  if (owner == nullptr) return;
  std::vector<KivButtons_H*> buttons;
  for (auto* button : owner->findChildren<KivButtons_H*>(Qt::FindDirectChildrenOnly)) buttons.push_back(button);
  // Stable, so buttons with equal indexes keep the order in which findChildren lists them.
  std::stable_sort(buttons.begin(), buttons.end(),
                   [](const KivButtons_H* a, const KivButtons_H* b) { return a->tabIndex_ < b->tabIndex_; });
  // Neighbours are linked in pairs, so gaps do not matter: 0, 1 and 5 chain like 0, 1 and 2.
  for (std::size_t i = 1; i < buttons.size(); ++i) QWidget::setTabOrder(buttons[i - 1], buttons[i]);
}

// A rounded, softly shaded face in the program's blue; lighter under the pointer, sunken while held.
void KivButtons_H::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // Half a pixel in on each side keeps the one-pixel outline sharp and inside the widget.
  const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  const bool down = isDown();
  const bool hot = underMouse() && isEnabled();

  QLinearGradient fill(face.topLeft(), face.bottomLeft());
  if (!isEnabled()) {
    fill.setColorAt(0, QColor(0xe4, 0xe4, 0xe4));
    fill.setColorAt(1, QColor(0xcc, 0xcc, 0xcc));
  } else if (down) {
    fill.setColorAt(0, QColor(0x9d, 0xbc, 0xe8));
    fill.setColorAt(1, QColor(0xd4, 0xe2, 0xf6));
  } else {
    fill.setColorAt(0, hot ? QColor(0xff, 0xff, 0xff) : QColor(0xf7, 0xf9, 0xfd));
    fill.setColorAt(1, hot ? QColor(0xb9, 0xd1, 0xf3) : QColor(0xc6, 0xd6, 0xee));
  }
  painter.setPen(isEnabled() ? QColor(0x1d, 0x46, 0x88) : QColor(0x9a, 0x9a, 0x9a));
  painter.setBrush(fill);
  painter.drawRoundedRect(face, 4, 4);
  if (hasFocus()) {
    painter.setPen(QPen(QColor(0x5d, 0x92, 0xde), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(face.adjusted(2, 2, -2, -2), 3, 3);
  }

  painter.setPen(isEnabled() ? QColor(0x0f, 0x2f, 0x66) : QColor(0x8a, 0x8a, 0x8a));
  // The text moves one pixel right and down with the held face; an & in it underlines the next
  // letter.
  painter.drawText(rect().translated(down ? 1 : 0, down ? 1 : 0), Qt::AlignCenter | Qt::TextShowMnemonic, text());
}

}  // namespace ui
