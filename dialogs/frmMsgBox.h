#pragma once
// The program's skinned message box window: a borderless window whose frame and title bar are
// the current skin's images, a prompt beside a standard icon, and "OK" or "Yes" and "No".
#include <QPixmap>
#include <QWidget>
#include <optional>

#include "platform/ui/MessagePresenter.h"

class QEventLoop;
class QLabel;

namespace ui {
class ImageControl;
class KivButtons_H;
}  // namespace ui

namespace dialogs {

enum class MessageIcon { Error, Question, Exclamation, Information };

// 16 the error icon, 64 the information icon, 32 the question icon in a question; every other
// value, combined ones included, the exclamation icon.
MessageIcon iconFor(ui::MessageKind kind, std::int32_t buttons) noexcept;

class frmMsgBox final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmMsgBox)
 public:
  // The design state: hidden, every image outside the visible part until laid out.
  frmMsgBox();
  ~frmMsgBox() override;

  // The creation steps: laid out, not topmost, skinned. A failure goes to standard error, never
  // to a message box.
  void Form_Load();

  // Shows `request` modally and returns how the box was dismissed; MessageAnswer::Closed after
  // the close image, or when the program is ending.
  ui::MessageAnswer showModal(const ui::MessageRequest& request);
  // The close image ends a box the way destroying the window did: the box is not used again.
  bool closedByImage() const noexcept { return closedByImage_; }

  QLabel& lblTitle() const noexcept { return *lblTitle_; }
  QLabel& lblMessage() const noexcept { return *lblMessage_; }
  ui::KivButtons_H& cmdOK() const noexcept { return *cmdOK_; }
  ui::KivButtons_H& cmdNo() const noexcept { return *cmdNo_; }
  ui::ImageControl& imgTitleClose() const noexcept { return *imgTitleClose_; }
  MessageIcon icon() const noexcept { return icon_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ui::ImageControl* addImage(const char* name, QSize size, bool stretch, bool shown);
  void Form_Activate();
  void cmdOK_Click();
  void cmdNo_Click();
  void imgTitleClose_Click();
  ui::MessageAnswer runModal();

  QLabel* lblTitle_;
  QLabel* lblMessage_;
  ui::KivButtons_H* cmdOK_;
  ui::KivButtons_H* cmdNo_;
  ui::ImageControl* imgTitleClose_ = nullptr;
  ui::MessageKind kind_ = ui::MessageKind::Notice;
  MessageIcon icon_ = MessageIcon::Exclamation;
  QPixmap iconPicture_;
  QEventLoop* modalLoop_ = nullptr;
  std::optional<ui::MessageAnswer> answer_;
  bool closedByImage_ = false;
  bool placed_ = false;
};

}  // namespace dialogs
