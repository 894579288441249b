#pragma once
// The toolkit's image control: a picture, drawn at its own size or stretched to the control, with
// Click when the left button is pressed and released inside it, MouseDown and MouseMove with the
// buttons, the modifier keys and the pointer's position.
#include <QPixmap>
#include <QWidget>

namespace ui {

class ImageControl : public QWidget {
  Q_OBJECT
 public:
  explicit ImageControl(QWidget* parent = nullptr);

  const QPixmap& Picture() const noexcept { return picture_; }
  // Without Stretch the control takes the picture's size.
  void setPicture(const QPixmap& picture);
  bool Stretch() const noexcept { return stretch_; }
  void setStretch(bool stretch);

 signals:
  // A left button pressed and released over the control.
  void Click();
  // Positions are in pixels within the control.
  void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Raised with or without a button held, so the control can react to the pointer passing over it.
  void MouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  bool stretch_ = false;
  bool leftPressed_ = false;
};

}  // namespace ui
