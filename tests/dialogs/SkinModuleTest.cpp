/*
 * Checks how a window is skinned: LoadSkin fills image controls from the picture files of the
 * current skin, LayoutSkin places the frame images and shapes the window, SetTopMost switches the
 * stay-on-top flag, and the title label drags the box. A test puts files into a ScratchResources,
 * runs one of these calls and reads the controls back by object name through image(). Pictures are
 * told apart by the colour pixelOf reads from them, so a test knows which file, and so which skin
 * folder, a control was filled from.
 */
#include <QCursor>
#include <QLabel>
#include <optional>

#include "dialogs/MessageBox.h"
#include "dialogs/SkinModule.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using dialogstest::builtInPicture;
using dialogstest::pixelOf;
using dialogstest::samePicture;

// The colours expected from red.gif and green.gif.
const QColor Red(255, 0, 0);
const QColor Green(0, 255, 0);

// findChild looks through all descendants of the window, not just its direct children. The name
// has to exist there, because a reference is returned.
ui::ImageControl& image(QWidget& window, const char* name) {
  auto* found = window.findChild<ui::ImageControl*>(name);
  EXPECT_NE(found, nullptr) << name;
  return *found;
}

class SkinModuleTest : public testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so files added through this member
  // belong to a single test.
  dialogstest::ScratchResources resources_;
};

// Runs LoadSkin on a new box for each case and looks at two images, so that a case can show one
// picture replaced while the other stays built in.
TEST_F(SkinModuleTest, PicturesComeFromTheCurrentSkinOrStayBuiltIn) {
  struct File {
    const char* path;
    const char* fixture;  // nullptr: a file that is no picture
  };
  struct Case {
    const char* what;
    // nullopt and an empty string are different cases: with no setting the Blue folder is used,
    // with an empty name the pictures come from Skinz itself.
    std::optional<QString> setting;
    std::vector<File> files;
    std::optional<QColor> left;   // imgTitleLeft afterwards; nullopt: its built-in picture
    std::optional<QColor> right;  // imgTitleRight afterwards
  };
  // Two kinds of bad name end differently. A plain name without a folder ("Nowhere") leaves the
  // built-in pictures, although Blue has a red one. A name with "..", a slash or a backslash is
  // replaced by Blue: for ".." a green file lies at imgTitleLeft.gif, just where Skinz/.. would
  // lead, and the expected colour is still red.
  const Case cases[] = {
      {"no setting: Blue", std::nullopt, {{"Skinz/Blue/imgTitleLeft.gif", "red.gif"}}, Red, std::nullopt},
      {"named skin",
       "Green",
       {{"Skinz/Blue/imgTitleLeft.gif", "red.gif"}, {"Skinz/Green/imgTitleLeft.gif", "green.gif"}},
       Green,
       std::nullopt},
      {"no such skin folder", "Nowhere", {{"Skinz/Blue/imgTitleLeft.gif", "red.gif"}}, std::nullopt, std::nullopt},
      {"no Skinz at all", std::nullopt, {}, std::nullopt, std::nullopt},
      {"one image missing", std::nullopt, {{"Skinz/Blue/imgTitleRight.gif", "red.gif"}}, std::nullopt, Red},
      {"corrupt image",
       std::nullopt,
       {{"Skinz/Blue/imgTitleLeft.gif", nullptr}, {"Skinz/Blue/imgTitleRight.gif", "green.gif"}},
       std::nullopt,
       Green},
      {"empty name: Skinz itself", "", {{"Skinz/imgTitleLeft.gif", "green.gif"}}, Green, std::nullopt},
      {"name leading out of Skinz",
       "..",
       {{"imgTitleLeft.gif", "green.gif"}, {"Skinz/Blue/imgTitleLeft.gif", "red.gif"}},
       Red,
       std::nullopt},
      {"name with a path",
       "Blue/../../x",
       {{"Skinz/Blue/imgTitleLeft.gif", "red.gif"}, {"x/imgTitleLeft.gif", "green.gif"}},
       Red,
       std::nullopt},
      {"name with a backslash",
       "Green\\x",
       {{"Skinz/Blue/imgTitleLeft.gif", "red.gif"}, {"Skinz/Green\\x/imgTitleLeft.gif", "green.gif"}},
       Red,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Made anew for each case, so that files and the skin setting of one case do not reach the
    // next: "one image missing" sets no skin and relies on Blue, although "Nowhere" was set two
    // cases before.
    dialogstest::ScratchResources resources;
    if (c.setting) dialogstest::ScratchResources::setCurrentSkin(*c.setting);
    for (const File& file : c.files) {
      if (file.fixture != nullptr) {
        resources.addPicture(file.path, file.fixture);
      } else {
        // The text starts with the GIF signature, so a check of the first bytes alone would take
        // it for a picture; it has to fail when it is decoded.
        resources.addFile(file.path, "GIF89a but not really a picture");
      }
    }
    // A new box starts with its built-in pictures. One kept from the case before would still hold
    // that case's pictures where a file is missing or unreadable.
    dialogs::frmMsgBox box;
    dialogs::LoadSkin(box);
    const QPixmap left = image(box, "imgTitleLeft").Picture();
    const QPixmap right = image(box, "imgTitleRight").Picture();
    if (c.left) {
      EXPECT_EQ(pixelOf(left), *c.left);
    } else {
      EXPECT_TRUE(samePicture(left, builtInPicture("imgTitleLeft")));
    }
    if (c.right) {
      EXPECT_EQ(pixelOf(right), *c.right);
    } else {
      EXPECT_TRUE(samePicture(right, builtInPicture("imgTitleRight")));
    }
  }
}

// Loads the skin twice into the same box, with the file spoilt in between. Red afterwards means
// that a failed read leaves the control as it is, rather than clearing it or going back to the
// built-in picture.
TEST_F(SkinModuleTest, UnreadablePictureKeepsTheOneLoadedBefore) {
  resources_.addPicture("Skinz/Blue/imgTitleLeft.gif", "red.gif");
  dialogs::frmMsgBox box;
  dialogs::LoadSkin(box);
  resources_.addFile("Skinz/Blue/imgTitleLeft.gif", "not a picture");
  dialogs::LoadSkin(box);
  EXPECT_EQ(pixelOf(image(box, "imgTitleLeft").Picture()), Red);
}

// Both images have a file of their own, in different colours. Yellow on imgTitleMaxRestore shows
// that it takes the picture of imgTitleMaximize even when a file with its own name exists.
TEST_F(SkinModuleTest, MaxRestoreAlwaysShowsTheMaximisePicture) {
  resources_.addPicture("Skinz/Blue/imgTitleMaxRestore.gif", "red.gif");
  resources_.addPicture("Skinz/Blue/imgTitleMaximize.gif", "yellow.gif");
  dialogs::frmMsgBox box;
  dialogs::LoadSkin(box);
  EXPECT_EQ(pixelOf(image(box, "imgTitleMaxRestore").Picture()), QColor(255, 255, 0));
  // The box is not shown here, so isVisible() would be false for any child; isVisibleTo tells
  // whether the image would appear once the box does.
  EXPECT_FALSE(image(box, "imgTitleMaxRestore").isVisibleTo(&box));
}

// Each control gets a file under its own name, "logo" too, so its empty picture comes from the
// missing "img" and not from a missing file. "MyIMGLogo" has the letters in the middle and in
// capitals.
TEST_F(SkinModuleTest, ImagesAreFoundByImgInTheirNameInAnyCase) {
  QWidget window;
  for (const char* name : {"MyIMGLogo", "imgBanner", "logo"}) {
    auto* control = new ui::ImageControl(&window);
    control->setObjectName(name);
    resources_.addPicture(QString("Skinz/Blue/%1.gif").arg(name), "green.gif");
  }
  dialogs::LoadSkin(window);
  EXPECT_EQ(pixelOf(image(window, "MyIMGLogo").Picture()), Green);
  EXPECT_EQ(pixelOf(image(window, "imgBanner").Picture()), Green);
  EXPECT_TRUE(image(window, "logo").Picture().isNull());
}

// Follows one box through a notice, a question and another notice, with the skin changed after the
// first. The pictures stay red through the question and turn green with the second notice, so a
// changed setting shows at the next notice.
TEST_F(SkinModuleTest, NoticesReadTheSkinAgainQuestionsDoNot) {
  resources_.addPicture("Skinz/Blue/imgTitleLeft.gif", "red.gif");
  resources_.addPicture("Skinz/Green/imgTitleLeft.gif", "green.gif");
  const auto first = dialogstest::showAndAnswer([] { dialogs::ShowMessage("one", 0); }, dialogstest::Answer::Ok);
  ASSERT_NE(first.box, nullptr);
  EXPECT_EQ(pixelOf(image(*first.box, "imgTitleLeft").Picture()), Red);

  dialogstest::ScratchResources::setCurrentSkin("Green");
  dialogstest::showAndAnswer([] { dialogs::AskYesNo("two", 32); }, dialogstest::Answer::No);
  EXPECT_EQ(pixelOf(image(*first.box, "imgTitleLeft").Picture()), Red);
  dialogstest::showAndAnswer([] { dialogs::ShowMessage("three", 0); }, dialogstest::Answer::Ok);
  EXPECT_EQ(pixelOf(image(*first.box, "imgTitleLeft").Picture()), Green);
}

// Child geometry is relative to the window, so the same table must hold at both positions; a
// layout that mixed in screen coordinates would fail at (700, 500).
TEST_F(SkinModuleTest, LayoutPlacesTheFrameForTheBoxsSizeWhereverItStands) {
  for (const QPoint at : {QPoint(0, 0), QPoint(700, 500)}) {
    dialogs::frmMsgBox box;
    box.move(at);
    dialogs::LayoutSkin(box);
    struct Placed {
      const char* image;
      QRect geometry;
    };
    // The numbers fit a box of 366 by 173: the right-hand pieces start at 366 - 19 = 347 and the
    // bottom ones at 173 - 30 = 143. Some pieces overlap: imgTitleMain runs from 19 to 366, across
    // the right corner, and imgWindowRight ends at 30 + 135 = 165, below the top of the bottom
    // corner.
    const Placed placed[] = {
        {"imgTitleLeft", {0, 0, 19, 30}},
        {"imgTitleRight", {347, 0, 19, 30}},
        {"imgTitleMain", {19, 0, 347, 30}},
        {"imgWindowLeft", {0, 30, 19, 113}},
        {"imgWindowBottomLeft", {0, 143, 19, 30}},
        {"imgWindowBottom", {19, 143, 328, 30}},
        {"imgWindowBottomRight", {347, 143, 19, 30}},
        {"imgWindowRight", {347, 30, 19, 135}},
        {"imgTitleClose", {335, 8, 13, 13}},
        {"imgTitleMaxRestore", {327, 8, 13, 13}},
        {"imgTitleMinimize", {310, 8, 13, 13}},
        {"imgTitleHelp", {293, 8, 13, 13}},
    };
    for (const Placed& p : placed) EXPECT_EQ(image(box, p.image).geometry(), p.geometry) << p.image << " at " << at.x();
    // The picture holders stay out of sight.
    EXPECT_LT(image(box, "imgTitleMaximize").x(), 0);
    EXPECT_LT(image(box, "imgTitleRestore").x(), 0);
  }
}

TEST_F(SkinModuleTest, LayoutColoursCaptionsAndRoundsTheWindow) {
  QWidget window;
  // Sized before LayoutSkin runs, because the points tested against the mask below are worked out
  // for 366 by 173.
  window.resize(366, 173);
  auto* title = new QLabel("Tablora", &window);
  title->setObjectName("lblTitle");
  for (const char* name : {"imgTitleLeft", "imgTitleRight", "imgTitleMain", "imgWindowLeft", "imgWindowBottomLeft",
                           "imgWindowBottom", "imgWindowBottomRight", "imgWindowRight", "imgTitleClose",
                           "imgTitleMaxRestore", "imgTitleMinimize", "imgTitleHelp"})
    (new ui::ImageControl(&window))->setObjectName(name);
  dialogs::LayoutSkin(window);

  EXPECT_EQ(window.palette().color(QPalette::Window), QColor(192, 192, 192));
  EXPECT_EQ(window.windowTitle(), "Tablora");
  const QRegion outline = window.mask();
  // The centre, a point on the top edge beyond the rounding, and the middles of the other three
  // edges: the mask must reach the very border there.
  for (const QPoint inside : {QPoint(183, 86), QPoint(12, 0), QPoint(0, 86), QPoint(365, 86), QPoint(183, 172)})
    EXPECT_TRUE(outline.contains(inside)) << inside.x() << "," << inside.y();
  // The four corner pixels, the last at (365, 172), and (2, 1), which shows that the cut is more
  // than one pixel deep.
  for (const QPoint cut : {QPoint(0, 0), QPoint(365, 0), QPoint(0, 172), QPoint(365, 172), QPoint(2, 1)})
    EXPECT_FALSE(outline.contains(cut)) << cut.x() << "," << cut.y();
}

// imgWindowBottomLeft is left out, while imgWindowBottom, which is placed after it, is there. That
// tells stopping at the gap from skipping over it.
TEST_F(SkinModuleTest, LayoutStopsAtAMissingImageAndSaysSo) {
  testsupport::RecordingPresenter presenter;
  QWidget window;
  window.resize(366, 173);
  for (const char* name : {"imgTitleLeft", "imgTitleRight", "imgTitleMain", "imgWindowLeft", "imgWindowBottom"}) {
    auto* control = new ui::ImageControl(&window);
    control->setObjectName(name);
    // A position the layout would not give, so that an image left alone can be told from one that
    // was placed.
    control->move(-500, -500);
  }
  dialogs::LayoutSkin(window);

  // One request, though further frame images are missing as well: the first gap ends the layout.
  ASSERT_EQ(presenter.requests().size(), 1u);
  EXPECT_EQ(presenter.requests()[0].prompt, "The window has no image imgWindowBottomLeft.");
  EXPECT_EQ(presenter.requests()[0].buttons, 0);
  EXPECT_EQ(presenter.requests()[0].title, "Tablora");
  EXPECT_EQ(image(window, "imgWindowLeft").pos(), QPoint(0, 30));         // placed before
  EXPECT_EQ(image(window, "imgWindowBottom").pos(), QPoint(-500, -500));  // not after
}

// Qt hides a widget when its window flags change, so the visibility checks make sure that
// SetTopMost shows the window again. The first call asks for the state the window already has.
TEST_F(SkinModuleTest, TopmostStateChangesOnlyWhenAsked) {
  QWidget window;
  window.show();
  dialogs::SetTopMost(window, false);
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  dialogs::SetTopMost(window, true);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  dialogs::SetTopMost(window, false);
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(SkinModuleTest, TitleBarDragsTheBoxUnlessMaximised) {
  dialogs::frmMsgBox box;
  box.Form_Load();
  box.show();
  box.move(100, 100);
  const QPoint start = box.pos();
  QLabel& title = box.lblTitle();
  const QPoint grip(10, 5);
  // QTest::mousePress sends an event without moving the pointer, so the pointer is put on the grip
  // first and both agree on where the drag starts.
  QCursor::setPos(title.mapToGlobal(grip));
  QTest::mousePress(&title, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&title, grip + QPoint(60, 25));
  QTest::mouseRelease(&title, Qt::LeftButton, {}, grip + QPoint(60, 25));
  // The box moves by the same distance as the mouse: from (100, 100), a drag of (60, 25) leads to
  // (160, 125).
  EXPECT_EQ(box.pos(), start + QPoint(60, 25));

  box.showMaximized();
  // Read after maximising, since that moves the window; the same gesture must then leave it there.
  const QPoint maximised = box.pos();
  QCursor::setPos(title.mapToGlobal(grip));
  QTest::mousePress(&title, Qt::LeftButton, {}, grip);
  QTest::mouseMove(&title, grip + QPoint(60, 25));
  QTest::mouseRelease(&title, Qt::LeftButton, {}, grip + QPoint(60, 25));
  EXPECT_EQ(box.pos(), maximised);
}

}  // namespace
