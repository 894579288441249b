/*
 * Dresses a window in the pictures of the chosen skin and arranges them as its frame. LoadSkin
 * fills the image controls from GIF files named after them, and LayoutSkin places the pieces by
 * the window's current size and rounds its corners. The two do not call each other, and both find
 * controls by object name, so a window has to use the expected names. Positions are worked out
 * once per call, so a resized window needs LayoutSkin again.
 */
#include "dialogs/SkinModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QPainterPath>
#include <QRegion>
#include <QWindow>
#include <stdexcept>

#include "dialogs/MessageBox.h"
#include "platform/system/Folders.h"
#include "platform/system/Settings.h"
#include "platform/ui/ImageControl.h"
#include "platform/ui/WindowDrag.h"

namespace dialogs {

namespace {

const QColor SkinBackground(192, 192, 192);

// A skin name is one folder inside Skinz, never a way out of it.
bool staysInSkinz(const QString& skin) {
  return !skin.contains('/') && !skin.contains('\\') && !skin.contains(QLatin1String(".."));
}

ui::ImageControl& image(QWidget& window, const char* name) {
  auto* found = window.findChild<ui::ImageControl*>(QLatin1String(name));
  if (found == nullptr) throw std::runtime_error(std::string("The window has no image ") + name + ".");
  return *found;
}

void place(ui::ImageControl& image, int top, int left) {
  image.move(left, top);
}

}  // namespace

QString currentSkin() {
  const QString skin = sys::readSetting(sys::settings::CurrentSkin);
  // A stored name with a slash, a backslash or ".." is replaced by the default skin here, so
  // skinFolder gets a plain folder name.
  return staysInSkinz(skin) ? skin : QString::fromUtf8(sys::settings::CurrentSkin.defaultValue);
}

QString skinFolder() {
  return sys::resourceFolder() + QStringLiteral("/Skinz/") + currentSkin();
}

void LoadSkin(QWidget& window) {
  const QDir folder(skinFolder());
  for (auto* control : window.findChildren<ui::ImageControl*>()) {
    if (!control->objectName().contains(QLatin1String("img"), Qt::CaseInsensitive)) continue;
    QImageReader reader(folder.filePath(control->objectName() + QStringLiteral(".gif")));
    const QImage picture = reader.read();
    // A missing or unreadable file leaves the control's present picture in place, so an incomplete
    // skin still loads.
    if (!picture.isNull()) control->setPicture(QPixmap::fromImage(picture));
    control->repaint();
  }
  auto* maxRestore = window.findChild<ui::ImageControl*>(QStringLiteral("imgTitleMaxRestore"));
  auto* maximize = window.findChild<ui::ImageControl*>(QStringLiteral("imgTitleMaximize"));
  // The button starts with the maximize picture. This has to follow the loop, which is what loads
  // that picture.
  if (maxRestore != nullptr && maximize != nullptr) maxRestore->setPicture(maximize->Picture());
  QCoreApplication::processEvents();
}

// The first missing image stops the layout: pieces placed before it stay, later ones are not
// moved, and the user gets a notice instead of an exception.
void LayoutSkin(QWidget& window) {
  try {
    const int W = window.width();
    const int H = window.height();
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, SkinBackground);
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    if (auto* title = window.findChild<QLabel*>(QStringLiteral("lblTitle"))) window.setWindowTitle(title->text());
    SetRoundRegion(window);

    place(image(window, "imgTitleLeft"), 0, 0);
    place(image(window, "imgTitleRight"), 0, W - 19);
    auto& titleMain = image(window, "imgTitleMain");
    // The corner pieces take 19 pixels at each side and the bottom strip 30. In a window of 400 by
    // 300, the right corner starts at 381, the left edge is 240 high and the bottom bar is 362
    // wide.
    titleMain.setGeometry(19, 0, W - 19, titleMain.height());
    auto& windowLeft = image(window, "imgWindowLeft");
    windowLeft.setGeometry(0, 30, windowLeft.width(), H - 60);
    place(image(window, "imgWindowBottomLeft"), H - 30, 0);
    auto& windowBottom = image(window, "imgWindowBottom");
    windowBottom.setGeometry(19, H - 30, W - 38, windowBottom.height());
    place(image(window, "imgWindowBottomRight"), H - 30, W - 19);
    auto& windowRight = image(window, "imgWindowRight");
    windowRight.setGeometry(W - 19, 30, windowRight.width(), H - 38);
    // Inside the title bar, 18 pixels from the right edge, wherever the window stands.
    place(image(window, "imgTitleClose"), 8, W - 31);
    place(image(window, "imgTitleMaxRestore"), 8, W - 39);
    place(image(window, "imgTitleMinimize"), 8, W - 56);
    place(image(window, "imgTitleHelp"), 8, W - 73);
  } catch (const std::exception& failure) {
    ShowMessage(QString::fromUtf8(failure.what()), 0, QString());
  }
}

void SetRoundRegion(QWidget& window) {
  QPainterPath outline;
  outline.addRoundedRect(QRectF(0, 0, window.width(), window.height()), 12, 12);
  // The mask is a fixed shape that does not grow with the window, so it must be set again after a
  // change of size.
  window.setMask(QRegion(outline.toFillPolygon().toPolygon()));
}

void SetTopMost(QWidget& window, bool OnTop) {
  if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) == OnTop) return;
  // Visibility has to be read before the flag changes, since a window hidden by that change would
  // look as if it had never been shown.
  const bool shown = window.isVisible();
  window.setWindowFlag(Qt::WindowStaysOnTopHint, OnTop);
  if (shown) window.show();  // changing a window flag hides the window
}

void DragForm(QWidget& window) {
  if (window.isMaximized()) return;
  // The window system moves the window itself where it can; elsewhere the window follows the pointer.
  if (QWindow* handle = window.windowHandle(); handle != nullptr && handle->startSystemMove()) return;
  ui::followPointer(window);
}

}  // namespace dialogs
