/*
 * Paints the wizard's help image and logo with QPainter, so neither is loaded from an image file.
 * Both pictures start as a transparent pixmap, and the logo is two overlapping drums followed by
 * the program's name. Each call draws a new pixmap and caches nothing. As with any QPixmap, the
 * GUI application object must exist first.
 */
#include "wizard/WizardImages.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace wizard {

namespace {

QPixmap transparentPixmap(QSize size) {
  QPixmap pixmap(size);
  // A new pixmap has undefined content until it is filled.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// One database drum: an elliptic top over a body with a rounded bottom.
void drawDrum(QPainter& painter, QRectF box, const QColor& body, const QColor& top) {
  const qreal lid = box.height() / 4;
  QPainterPath path;
  path.moveTo(box.left(), box.top() + lid / 2);
  path.lineTo(box.left(), box.bottom() - lid / 2);
  // Angles run counter-clockwise from three o'clock, so this goes from the left side through the
  // bottom to the right side.
  path.arcTo(QRectF(box.left(), box.bottom() - lid, box.width(), lid), 180, 180);
  path.lineTo(box.right(), box.top() + lid / 2);
  path.closeSubpath();
  painter.setPen(QPen(QColor(255, 255, 255, 220), 1));
  painter.setBrush(body);
  painter.drawPath(path);
  painter.setBrush(top);
  // Drawn last, to cover the straight upper edge of the body.
  painter.drawEllipse(QRectF(box.left(), box.top(), box.width(), lid));
}

}  // namespace

QPixmap helpPicture(bool hovered, int size) {
  QPixmap pixmap = transparentPixmap(QSize(size, size));
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The pen is 2 wide and reaches 1 pixel beyond the outline; the inset keeps it from being
  // clipped.
  const QRectF disc = QRectF(pixmap.rect()).adjusted(1.5, 1.5, -1.5, -1.5);
  painter.setPen(QPen(hovered ? QColor(255, 214, 80) : QColor(255, 255, 255), 2));
  painter.setBrush(hovered ? QColor(255, 236, 160) : QColor(0x47, 0x66, 0xAB));
  painter.drawEllipse(disc);
  QFont font;
  font.setBold(true);
  font.setPixelSize(size * 2 / 3);
  painter.setFont(font);
  painter.setPen(hovered ? QColor(0x47, 0x66, 0xAB) : QColor(255, 255, 255));
  painter.drawText(disc, Qt::AlignCenter, QStringLiteral("?"));
  return pixmap;
}

QPixmap logoPicture(QSize size) {
  QPixmap pixmap = transparentPixmap(size);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal h = size.height();
  const qreal drum = h * 0.62;
  drawDrum(painter, QRectF(2, h * 0.08, drum * 0.8, drum), QColor(214, 82, 62), QColor(236, 132, 110));
  // At a height of 100 a drum is 62 high and 49.6 wide. This one starts 34.1 further right and 22
  // lower, so it partly covers the first; the text begins at 91.9, clear of its right edge at
  // 85.7.
  drawDrum(painter, QRectF(2 + drum * 0.55, h * 0.3, drum * 0.8, drum), QColor(242, 160, 40), QColor(250, 200, 110));
  QFont font;
  font.setBold(true);
  font.setPixelSize(static_cast<int>(h * 0.45));
  painter.setFont(font);
  painter.setPen(Qt::white);
  const QRectF text(2 + drum * 1.45, 0, size.width() - drum * 1.45 - 2, h);
  painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Tablora"));
  return pixmap;
}

}  // namespace wizard
