/*
 * Checks the size, drawing and mouse signals of ImageControl. Pictures of one colour make the
 * drawn result easy to test through a single pixel, and signal spies count what the mouse raises.
 * A spy sees only what comes after it is made, so each is set up before the first event.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "platform/ui/ImageControl.h"

namespace {

QPixmap solid(QSize size, QColor colour) {
  QPixmap picture(size);
  picture.fill(colour);
  return picture;
}

// grab draws the control into a picture, so it need not be on the screen.
QColor shownAt(ui::ImageControl& image, QPoint at) {
  return image.grab().toImage().pixelColor(at);
}

TEST(ImageControl, WithoutStretchTakesThePicturesSize) {
  ui::ImageControl image;
  image.resize(50, 50);
  image.setPicture(solid({19, 30}, Qt::red));
  EXPECT_EQ(image.size(), QSize(19, 30));
}

TEST(ImageControl, StretchedPictureFillsTheControl) {
  ui::ImageControl image;
  image.setStretch(true);
  // One pixel wide: the far corner at 199, 29 is red only if the picture is really stretched.
  image.setPicture(solid({1, 30}, Qt::red));
  image.resize(200, 30);
  EXPECT_EQ(image.size(), QSize(200, 30));
  EXPECT_EQ(shownAt(image, {199, 29}), QColor(Qt::red));
}

TEST(ImageControl, ClickNeedsPressAndReleaseOverTheControl) {
  ui::ImageControl image;
  image.setPicture(solid({20, 20}, Qt::red));
  image.show();
  QSignalSpy clicks(&image, &ui::ImageControl::Click);
  QSignalSpy downs(&image, &ui::ImageControl::MouseDown);

  QTest::mouseClick(&image, Qt::LeftButton, {}, {5, 6});
  ASSERT_EQ(clicks.count(), 1);
  ASSERT_EQ(downs.count(), 1);
  // Argument 0 is the button, 2 and 3 are the position within the control.
  EXPECT_EQ(downs[0][0].value<Qt::MouseButton>(), Qt::LeftButton);
  EXPECT_EQ(downs[0][2].toInt(), 5);
  EXPECT_EQ(downs[0][3].toInt(), 6);

  QTest::mousePress(&image, Qt::LeftButton, {}, {5, 5});
  // 40, 40 lies outside the 20 by 20 control.
  QTest::mouseRelease(&image, Qt::LeftButton, {}, {40, 40});
  EXPECT_EQ(clicks.count(), 1);  // released elsewhere

  QTest::mouseClick(&image, Qt::RightButton, {}, {5, 5});
  EXPECT_EQ(clicks.count(), 1);
  // The left click, the lone left press and the right click.
  EXPECT_EQ(downs.count(), 3);  // every button goes down
}

TEST(ImageControl, MouseMoveIsRaisedWithoutAButtonHeld) {
  ui::ImageControl image;
  image.setPicture(solid({20, 20}, Qt::red));
  image.show();
  QSignalSpy moves(&image, &ui::ImageControl::MouseMove);
  // Qt drops moves without a button for widgets that do not track the mouse, so the control must
  // have tracking on.
  QMouseEvent move(QEvent::MouseMove, QPointF(7, 8), image.mapToGlobal(QPointF(7, 8)), Qt::NoButton, Qt::NoButton,
                   Qt::NoModifier);
  QApplication::sendEvent(&image, &move);
  ASSERT_EQ(moves.count(), 1);
  EXPECT_EQ(moves[0][0].value<Qt::MouseButtons>(), Qt::NoButton);
  EXPECT_EQ(moves[0][2].toInt(), 7);
  EXPECT_EQ(moves[0][3].toInt(), 8);
}

}  // namespace
