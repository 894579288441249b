/*
 * Draws a pixmap and turns mouse events into signals. Without stretching, a change of either the
 * picture or the mode fits the control to the picture. A left press sets leftPressed_, which the
 * release reads and clears to recognise a click.
 */
#include "platform/ui/ImageControl.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

ImageControl::ImageControl(QWidget* parent) : QWidget(parent) {
  // Otherwise Qt sends moves only while a button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_TranslucentBackground);
}

void ImageControl::setPicture(const QPixmap& picture) {
  picture_ = picture;
  // A picture 200 pixels wide with a device pixel ratio of 2 makes the control 100 wide.
  if (!stretch_ && !picture_.isNull()) resize(picture_.deviceIndependentSize().toSize());
  update();
}

void ImageControl::setStretch(bool stretch) {
  stretch_ = stretch;
  if (!stretch_ && !picture_.isNull()) resize(picture_.deviceIndependentSize().toSize());
  update();
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (picture_.isNull()) return;
  QPainter painter(this);
  if (stretch_) {
    painter.drawPixmap(rect(), picture_);
  } else {
    painter.drawPixmap(0, 0, picture_);
  }
}

void ImageControl::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) leftPressed_ = true;
  const QPoint at = event->position().toPoint();
  emit MouseDown(event->button(), event->modifiers(), at.x(), at.y());
}

void ImageControl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  emit MouseMove(event->buttons(), event->modifiers(), at.x(), at.y());
}

void ImageControl::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // Qt sends the release here even when the pointer has left the control.
  const bool clicked = leftPressed_ && rect().contains(event->position().toPoint());
  leftPressed_ = false;
  if (clicked) emit Click();
}

}  // namespace ui
