#pragma once
// The program's owner-drawn command button: Caption, Enabled, Visible, Left, TabIndex and Click.
#include <QPushButton>

namespace ui {

class KivButtons_H : public QPushButton {
  Q_OBJECT
 public:
  explicit KivButtons_H(QWidget* parent = nullptr);

  QString Caption() const { return text(); }
  void setCaption(const QString& caption) { setText(caption); }
  bool Enabled() const { return isEnabled(); }
  // Visible and Enabled are QWidget's own (setVisible, setEnabled).
  int Left() const { return x(); }  // pixels within the parent
  void setLeft(int pixels) { move(pixels, y()); }
  int TabIndex() const { return tabIndex_; }
  // Orders the buttons of one parent for the Tab key: lower indexes come first.
  void setTabIndex(int index);

 signals:
  void Click();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int tabIndex_ = 0;
};

}  // namespace ui
