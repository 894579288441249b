/*
 * Checks how HTMLHelpViewer opens help topics and which window it closes again. ShowContext opens
 * a topic by number and stores the window's handle, and Unload or the destructor closes the window
 * that handle refers to. The open windows belong to the whole program and are shared by all
 * viewers, so the tests compare a viewer's own handle with the list from openHelpWindows.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "dialogs/HTMLHelpViewer.h"
#include "platform/system/HelpSystem.h"
#include "platform/system/HelpWindow.h"

namespace {

const QString ShippedHelp = QStringLiteral(TABLORA_BINARY_DIR "/bin/Help.chm");

class HTMLHelpViewerTest : public testing::Test {
 protected:
  void SetUp() override { viewer_.setHelpFile(ShippedHelp); }
  void TearDown() override {
    // Help windows outlive the call that opened them, and a leftover one would upset the window
    // counts of the next test.
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
  }
  dialogs::HTMLHelpViewer viewer_;
};

TEST_F(HTMLHelpViewerTest, MissingFileOpensNoWindowAndKeepsNoHandle) {
  QTemporaryDir folder;
  // The folder is new and empty, so the path names a file that does not exist.
  viewer_.setHelpFile(folder.filePath("Help.chm"));
  viewer_.ShowContext(1);
  EXPECT_EQ(viewer_.windowHandle(), 0);
  EXPECT_TRUE(sys::openHelpWindows().empty());
  viewer_.Unload();
}

TEST_F(HTMLHelpViewerTest, EachCallKeepsItsOwnHandle) {
  viewer_.ShowContext(0);
  const std::int32_t first = viewer_.windowHandle();
  ASSERT_NE(first, 0);
  viewer_.ShowContext(8);
  // The second call shows its topic without adding a window, so there is still one.
  ASSERT_EQ(sys::openHelpWindows().size(), 1u);
  EXPECT_EQ(sys::openHelpWindows().front()->currentTopic(), "/mysql-mssql-transfer.htm");
  EXPECT_EQ(viewer_.windowHandle(), sys::showHelpContext(ShippedHelp, 8));

  // A number without a topic opens nothing; the window already open is no longer this call's.
  viewer_.ShowContext(99);
  EXPECT_EQ(viewer_.windowHandle(), 0);
  // The handle is 0 after the failed call, so Unload has nothing to close and the window from
  // topic 8 stays open.
  viewer_.Unload();
  EXPECT_EQ(sys::openHelpWindows().size(), 1u);
}

TEST_F(HTMLHelpViewerTest, UnloadClosesTheLastWindowAndSoDoesTheEnd) {
  viewer_.ShowContext(3);
  viewer_.Unload();
  EXPECT_TRUE(sys::openHelpWindows().empty());
  EXPECT_NE(viewer_.windowHandle(), 0);  // kept, though its window is gone

  {
    dialogs::HTMLHelpViewer shortLived;
    shortLived.setHelpFile(ShippedHelp);
    shortLived.ShowContext(5);
    EXPECT_EQ(sys::openHelpWindows().size(), 1u);
  }
  EXPECT_TRUE(sys::openHelpWindows().empty());
}

TEST_F(HTMLHelpViewerTest, UnloadBeforeAnyCallDoesNothing) {
  viewer_.ShowContext(2);
  dialogs::HTMLHelpViewer unused;
  // Another viewer's window is open at this point; a viewer that has shown nothing must leave it
  // alone.
  unused.Unload();
  EXPECT_EQ(unused.windowHandle(), 0);
  EXPECT_EQ(sys::openHelpWindows().size(), 1u);
}

TEST_F(HTMLHelpViewerTest, UnloadAfterTheUserClosedTheWindowDoesNothing) {
  viewer_.ShowContext(4);
  sys::openHelpWindows().front()->close();  // the user closes it
  dialogs::HTMLHelpViewer other;
  other.setHelpFile(ShippedHelp);
  other.ShowContext(6);
  ASSERT_EQ(sys::openHelpWindows().size(), 1u);

  // viewer_ still holds the handle of the window the user closed. That handle must not match the
  // newer window opened by the other viewer, or Unload would close the wrong one.
  viewer_.Unload();
  EXPECT_EQ(sys::openHelpWindows().size(), 1u);  // the other window stays
  EXPECT_EQ(sys::openHelpWindows().front()->currentTopic(), "/mysql-mssql-target.htm");
}

// Both calls must return the same object. The other checks hold only while no earlier test in this
// program has used the shared viewer.
TEST(HelpViewer, OneProgramWideInstance) {
  EXPECT_EQ(&dialogs::HelpViewer(), &dialogs::HelpViewer());
  EXPECT_TRUE(dialogs::HelpViewer().HelpFile().isEmpty());
  EXPECT_EQ(dialogs::HelpViewer().windowHandle(), 0);
}

}  // namespace
