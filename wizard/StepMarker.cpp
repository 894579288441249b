#include "wizard/StepMarker.h"

#include <QPainter>

#include "platform/ui/Colors.h"

namespace wizard {

StepMarker::StepMarker(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void StepMarker::setBackColor(std::uint32_t bgr) {
  backColor_ = bgr;
  update();
}

void StepMarker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The outline keeps a marker visible when it has the window's own colour.
  painter.setPen(QPen(QColor(255, 255, 255, 200), 1.5));
  painter.setBrush(ui::vbColor(backColor_));
  painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
}

}  // namespace wizard
