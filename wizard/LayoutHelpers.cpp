/*
 * Builds the wizard's controls as children of the given parent, so Qt deletes them with it and the
 * returned pointers carry no ownership. Each builder creates the widget, sets its fixed properties
 * and leaves position and size to place, which turns twips into pixels.
 */
#include "wizard/LayoutHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "platform/ui/Colors.h"
#include "platform/ui/KivButtons_H.h"

namespace wizard {

void place(QWidget* control, Twips at) {
  control->setGeometry(ui::twipsToPixels(at.left), ui::twipsToPixels(at.top), ui::twipsToPixels(at.width),
                       ui::twipsToPixels(at.height));
}

QLabel* makeLabel(QWidget* parent, const QString& caption, Twips at) {
  auto* label = new QLabel(caption, parent);
  // What a label shows is never markup: the status line shows table names from the server.
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  place(label, at);
  return label;
}

QLineEdit* makeTextBox(QWidget* parent, int maxLength, Twips at) {
  auto* box = new QLineEdit(parent);
  // The limit also cuts text set by code, so a longer stored value would lose its end.
  box->setMaxLength(maxLength);
  place(box, at);
  return box;
}

QLineEdit* makePasswordBox(QWidget* parent, int maxLength, Twips at) {
  QLineEdit* box = makeTextBox(parent, maxLength, at);
  box->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk; the echo mode alone would show the mask character of
  // the current style.
  box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
  return box;
}

QComboBox* makeDropDown(QWidget* parent, Twips at) {
  auto* list = new QComboBox(parent);
  list->setEditable(false);
  place(list, at);
  return list;
}

QListWidget* makeList(QWidget* parent, Twips at) {
  auto* list = new QListWidget(parent);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Entries keep the order in which they are added; sorting could put a new one in the middle and
  // shift the rows after it.
  list->setSortingEnabled(false);
  place(list, at);
  return list;
}

QRadioButton* makeOption(QWidget* parent, const QString& caption, Twips at) {
  auto* option = new QRadioButton(caption, parent);
  place(option, at);
  return option;
}

QCheckBox* makeCheckBox(QWidget* parent, const QString& caption, Twips at) {
  auto* box = new QCheckBox(caption, parent);
  place(box, at);
  return box;
}

ui::KivButtons_H* makeButton(QWidget* parent, const QString& caption, int tabIndex, Twips at) {
  auto* button = new ui::KivButtons_H(parent);
  button->setCaption(caption);
  button->setTabIndex(tabIndex);
  place(button, at);
  return button;
}

void setBackColor(QWidget* control, std::uint32_t bgr) {
  // Works on a copy of the palette, so the control's other colours stay as they are.
  QPalette palette = control->palette();
  palette.setColor(QPalette::Base, ui::vbColor(bgr));
  control->setPalette(palette);
}

}  // namespace wizard
