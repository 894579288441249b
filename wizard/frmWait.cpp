/*
 * Keeps a single wait window that is built on first use and shown centred over another window.
 * closeEvent asks Form_Unload, which refuses, so callers take the window away by hiding it, and a
 * Qt post routine destroys it.
 */
#include "wizard/frmWait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <memory>

namespace wizard {

namespace {

std::unique_ptr<frmWait>& waitWindow() {
  static std::unique_ptr<frmWait> window;
  return window;
}

// Widgets must go before the application object does.
void releaseWaitWindow() {
  waitWindow().reset();
}

}  // namespace

frmWait& frmWait::instance() {
  if (!waitWindow()) {
    static const bool releaseRegistered = (qAddPostRoutine(releaseWaitWindow), true);
    (void)releaseRegistered;
    // The constructor is private, which std::make_unique could not reach.
    waitWindow().reset(new frmWait());
  }
  return *waitWindow();
}

frmWait::frmWait() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setWindowTitle(QStringLiteral("Connecting......"));
  Label1 = new QLabel(QStringLiteral("Please wait"), this);
  Label1->setAlignment(Qt::AlignCenter);
  QFont font = Label1->font();
  font.setBold(true);
  Label1->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  setFixedSize(240, 80);
}

void frmWait::showOver(const QWidget& over) {
  const QRect area = over.frameGeometry();
  // With the area's centre at (500, 400) and a window of 240 by 80, the top left corner goes to
  // (380, 360).
  move(area.center() - QPoint(width() / 2, height() / 2));
  show();
}

void frmWait::Form_Unload(std::int16_t& Cancel) {
  Cancel = 1;
}

void frmWait::closeEvent(QCloseEvent* event) {
  std::int16_t cancel = 0;
  Form_Unload(cancel);
  if (cancel != 0) event->ignore();
}

}  // namespace wizard
