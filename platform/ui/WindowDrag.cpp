#include "platform/ui/WindowDrag.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>

namespace ui {

namespace {

// Watches every mouse event of the application while a button is held; a child of the window,
// so it goes with it.
class PointerFollower final : public QObject {
 public:
  explicit PointerFollower(QWidget& window)
      : QObject(&window), window_(window), grip_(QCursor::pos()), start_(window.pos()) {
    qApp->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() == Qt::NoButton) return finish();
      window_.move(start_ + (mouse->globalPosition().toPoint() - grip_));
    } else if (event->type() == QEvent::MouseButtonRelease &&
               static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton) {
      finish();
    }
    return false;
  }

 private:
  bool finish() {
    qApp->removeEventFilter(this);
    deleteLater();
    return false;
  }

  QWidget& window_;
  QPoint grip_;
  QPoint start_;
};

}  // namespace

void followPointer(QWidget& window) {
  new PointerFollower(window);
}

}  // namespace ui
