#pragma once
// What the dialog tests share: a resources folder and settings store of the test's own, and a way
// to look at a message box while it is shown and answer it as the user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "dialogs/frmMsgBox.h"
#include "platform/ui/ImageControl.h"
#include "platform/ui/KivButtons_H.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << colour.name().toStdString();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << '(' << rect.x() << ", " << rect.y() << ' ' << rect.width() << 'x' << rect.height() << ')';
}

namespace dialogstest {

// Skinz/ under a folder of its own, named by TABLORA_RESOURCES, and an empty settings store.
class ScratchResources {
 public:
  ScratchResources() {
    EXPECT_TRUE(folder_.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.filePath("settings"));
    qputenv("TABLORA_RESOURCES", folder_.path().toUtf8());
  }
  ~ScratchResources() { qunsetenv("TABLORA_RESOURCES"); }
  ScratchResources(const ScratchResources&) = delete;
  ScratchResources& operator=(const ScratchResources&) = delete;

  QString path() const { return folder_.path(); }

  // Copies a fixture picture (tests/dialogs/data) to a path under the resources folder.
  void addPicture(const QString& relativePath, const QString& fixture) const {
    const QString target = folder_.filePath(relativePath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    ASSERT_TRUE(QFile::copy(QStringLiteral(TABLORA_SOURCE_DIR "/tests/dialogs/data/") + fixture, target))
        << qPrintable(target);
  }
  void addFile(const QString& relativePath, const QByteArray& bytes) const {
    const QString target = folder_.filePath(relativePath);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  static void setCurrentSkin(const QString& skin) {
    QSettings(QSettings::UserScope, "Tablora", "Tablora").setValue("Options/Current Skin", skin);
  }

 private:
  QTemporaryDir folder_;
};

inline QColor pixelOf(const QPixmap& picture, QPoint at = {5, 5}) {
  return picture.toImage().pixelColor(at);
}

inline bool samePicture(const QPixmap& a, const QPixmap& b) {
  return a.toImage().convertToFormat(QImage::Format_ARGB32) == b.toImage().convertToFormat(QImage::Format_ARGB32);
}

inline QPixmap builtInPicture(const QString& image) {
  return QPixmap(":/builtin-skin/" + image + ".gif");
}

// Where a box stands when centred on the screen.
inline QPoint centred(const QWidget& box) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  return {screen.x() + (screen.width() - box.width()) / 2, screen.y() + (screen.height() - box.height()) / 2};
}

// What a shown box looked like.
struct Shown {
  dialogs::frmMsgBox* box = nullptr;
  dialogs::MessageIcon icon{};
  QString title;
  QString prompt;
  QString okCaption;
  int okLeft = 0;
  bool noShown = false;
  int noLeft = 0;
  QPoint position;
};

enum class Answer { Ok, No, CloseImage, Enter, TabThenEnter, Escape };

inline dialogs::frmMsgBox* shownBox() {
  return qobject_cast<dialogs::frmMsgBox*>(QApplication::activeModalWidget());
}

// Runs `act` on the box once one is shown (polling: a box comes up only once it is built and
// skinned). Lives as long as the call that shows the box. A box already up when it starts (the
// outer one of a nested message) is not the one it waits for.
class WhenShown {
 public:
  explicit WhenShown(std::function<void(dialogs::frmMsgBox&)> act) : act_(std::move(act)), alreadyUp_(shownBox()) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (dialogs::frmMsgBox* box = shownBox(); box != nullptr && box != alreadyUp_) {
        timer_.stop();
        act_(*box);
      }
    });
    timer_.start(5);
  }

 private:
  std::function<void(dialogs::frmMsgBox&)> act_;
  dialogs::frmMsgBox* alreadyUp_;
  QTimer timer_;
};

inline void answer(dialogs::frmMsgBox& box, Answer with) {
  switch (with) {
    case Answer::Ok:
      QTest::mouseClick(&box.cmdOK(), Qt::LeftButton);
      break;
    case Answer::No:
      QTest::mouseClick(&box.cmdNo(), Qt::LeftButton);
      break;
    case Answer::CloseImage:
      QTest::mouseClick(&box.imgTitleClose(), Qt::LeftButton, {}, {6, 6});
      break;
    case Answer::Enter:
      QTest::keyClick(box.focusWidget(), Qt::Key_Return);
      break;
    case Answer::TabThenEnter:
      QTest::keyClick(box.focusWidget(), Qt::Key_Tab);
      QTest::keyClick(box.focusWidget(), Qt::Key_Return);
      break;
    case Answer::Escape:
      QTest::keyClick(box.focusWidget(), Qt::Key_Escape);
      // A box that ignored the key is closed, so that the test goes on to fail.
      if (box.isVisible()) QTest::mouseClick(&box.imgTitleClose(), Qt::LeftButton, {}, {6, 6});
      break;
  }
}

// Runs `show` (a ShowMessage or AskYesNo call); once the box is up, notes how it looks, runs
// `whileShown` on it and answers it. A box that does not come up leaves `box` null.
inline Shown showAndAnswer(const std::function<void()>& show, Answer with,
                           const std::function<void(dialogs::frmMsgBox&)>& whileShown = {}) {
  Shown seen;
  const WhenShown whenShown([&](dialogs::frmMsgBox& box) {
    seen.box = &box;
    seen.icon = box.icon();
    seen.title = box.lblTitle().text();
    seen.prompt = box.lblMessage().text();
    seen.okCaption = box.cmdOK().Caption();
    seen.okLeft = box.cmdOK().Left();
    seen.noShown = box.cmdNo().isVisible();
    seen.noLeft = box.cmdNo().Left();
    seen.position = box.pos();
    if (whileShown) whileShown(box);
    if (box.isVisible()) answer(box, with);
  });
  show();
  return seen;
}

}  // namespace dialogstest
