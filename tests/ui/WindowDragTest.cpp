/*
 * Checks that ui::followPointer moves a window with the pointer while a mouse button is held and
 * stops once it is released. Each test puts the pointer over the window, presses, and only then
 * calls followPointer.
 */
#include <gtest/gtest.h>

#include <QCursor>
#include <QTest>

#include "platform/ui/WindowDrag.h"

namespace {

TEST(WindowDrag, WindowFollowsThePointerUntilTheButtonIsReleased) {
  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  window.show();
  const QPoint start = window.pos();
  const QPoint grip(20, 10);
  QCursor::setPos(window.mapToGlobal(grip));
  QTest::mousePress(&window, Qt::LeftButton, {}, grip);
  ui::followPointer(window);

  // Positions are relative to the window: going from (20, 10) to (50, 50) shifts it by (30, 40).
  QTest::mouseMove(&window, grip + QPoint(30, 40));
  EXPECT_EQ(window.pos(), start + QPoint(30, 40));
  // The pointer now stands over the same spot of the moved window.
  QTest::mouseRelease(&window, Qt::LeftButton, {}, grip);
  QCoreApplication::processEvents();

  // This press is not followed by followPointer, so the move must leave the window alone.
  QTest::mousePress(&window, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&window, grip + QPoint(50, 50));
  EXPECT_EQ(window.pos(), start + QPoint(30, 40));  // no longer following
  QTest::mouseRelease(&window, Qt::LeftButton, {}, grip);
}

TEST(WindowDrag, AnyButtonHeldMovesTheWindow) {
  QWidget window;
  window.setGeometry(100, 100, 200, 100);
  window.show();
  const QPoint start = window.pos();
  QCursor::setPos(window.mapToGlobal(QPoint(5, 5)));
  QTest::mousePress(&window, Qt::RightButton, {}, {5, 5});
  ui::followPointer(window);
  // From (5, 5) to (25, 15) is a shift of (20, 10).
  QTest::mouseMove(&window, {25, 15});
  QTest::mouseRelease(&window, Qt::RightButton, {}, {5, 5});
  EXPECT_EQ(window.pos(), start + QPoint(20, 10));
}

}  // namespace
