#pragma once
// Small builders for the wizard's controls, placed in twips as the window is drawn up.
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace ui {
class KivButtons_H;
}

namespace wizard {

struct Twips {
  int left;
  int top;
  int width;
  int height;
};

void place(QWidget* control, Twips at);
QLabel* makeLabel(QWidget* parent, const QString& caption, Twips at);
QLineEdit* makeTextBox(QWidget* parent, int maxLength, Twips at);
// Every character typed shows as "*".
QLineEdit* makePasswordBox(QWidget* parent, int maxLength, Twips at);
QComboBox* makeDropDown(QWidget* parent, Twips at);
QListWidget* makeList(QWidget* parent, Twips at);
QRadioButton* makeOption(QWidget* parent, const QString& caption, Twips at);
QCheckBox* makeCheckBox(QWidget* parent, const QString& caption, Twips at);
ui::KivButtons_H* makeButton(QWidget* parent, const QString& caption, int tabIndex, Twips at);
// The back colour of a text box, &HBBGGRR.
void setBackColor(QWidget* control, std::uint32_t bgr);

}  // namespace wizard
