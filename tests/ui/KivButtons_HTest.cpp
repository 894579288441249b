/*
 * Sends simulated mouse and key input to the button and checks what comes back: Click signals, the
 * caption, the place in the tab order and the position in the parent. Each test builds its own
 * widgets, and where presses are counted, a QSignalSpy is attached before the input arrives.
 */
#include <gtest/gtest.h>

#include <QDialog>
#include <QSignalSpy>
#include <QTest>

#include "platform/ui/KivButtons_H.h"

namespace {

TEST(KivButtons_H, ClickAndCaption) {
  ui::KivButtons_H button;
  button.setCaption("Next >>");
  button.show();
  QSignalSpy clicks(&button, &ui::KivButtons_H::Click);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
  EXPECT_EQ(button.Caption(), "Next >>");
  // From here a click must be lost: the count stays at the 1 reached above.
  button.setEnabled(false);
  QTest::mouseClick(&button, Qt::LeftButton);
  EXPECT_EQ(clicks.count(), 1);
}

// Enter and Return press the focused button as Space does, in a plain window as in a dialog.
TEST(KivButtons_H, EnterPressesTheFocusedButton) {
  QWidget window;
  QDialog dialog;
  for (QWidget* owner : {&window, static_cast<QWidget*>(&dialog)}) {
    auto* focused = new ui::KivButtons_H(owner);
    auto* other = new ui::KivButtons_H(owner);
    owner->show();
    focused->setFocus();
    QSignalSpy focusedClicks(focused, &ui::KivButtons_H::Click);
    QSignalSpy otherClicks(other, &ui::KivButtons_H::Click);
    // Three keys give the focused button 3 clicks and its neighbour none.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) QTest::keyClick(focused, key);
    EXPECT_EQ(focusedClicks.count(), 3) << owner->metaObject()->className();
    EXPECT_EQ(otherClicks.count(), 0);
    owner->hide();
  }
}

// The next control the Tab key reaches from `from`.
QWidget* nextTabStop(QWidget* from) {
  // The focus chain is a ring that also holds the window, whose policy is NoFocus by default;
  // without a focusable widget in it the loop would not end.
  QWidget* next = from->nextInFocusChain();
  while (next->focusPolicy() == Qt::NoFocus) next = next->nextInFocusChain();
  return next;
}

TEST(KivButtons_H, LowerTabIndexComesFirst) {
  QWidget window;
  auto* third = new ui::KivButtons_H(&window);
  auto* first = new ui::KivButtons_H(&window);
  auto* second = new ui::KivButtons_H(&window);
  third->setTabIndex(3);
  first->setTabIndex(1);
  second->setTabIndex(2);
  EXPECT_EQ(nextTabStop(first), second);
  EXPECT_EQ(nextTabStop(second), third);
  // Index 0 puts `third` ahead of `first`, and the step after `second` wraps round to it.
  third->setTabIndex(0);
  EXPECT_EQ(nextTabStop(third), first);
  EXPECT_EQ(nextTabStop(second), third);
}

TEST(KivButtons_H, LeftMovesWithinTheParentOnly) {
  QWidget window;
  ui::KivButtons_H button(&window);
  button.setGeometry(75, 126, 83, 25);
  button.setLeft(139);
  EXPECT_EQ(button.geometry(), QRect(139, 126, 83, 25));
  EXPECT_EQ(button.Left(), 139);
}

}  // namespace
