/*
 * Drives the help system as a caller would: showHelpContext opens or reuses a window and returns
 * its handle, or 0 when it shows none. The tests then look at the window behind the handle through
 * openHelpWindows. Windows and notices outlast the call that made them and belong to the whole
 * process, so the fixture closes them after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "platform/system/HelpSystem.h"
#include "platform/system/HelpWindow.h"

namespace {

const QString ShippedHelp = QStringLiteral(TABLORA_BINARY_DIR "/bin/Help.chm");

// Finds notices that are still open, which works only because showHelpContext returns without
// waiting for an answer to them.
QStringList noticesShown() {
  QStringList texts;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* notice = qobject_cast<QMessageBox*>(widget); notice != nullptr && notice->isVisible())
      texts << notice->text();
  return texts;
}

class HelpSystemTest : public testing::Test {
 protected:
  void TearDown() override {
    for (QWidget* widget : QApplication::topLevelWidgets()) widget->close();
    // Widgets that delete themselves on closing do so through a deferred event, and no event loop
    // runs here to deliver it. Without this the next test could still find the old windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
};

TEST_F(HelpSystemTest, OpensTheContextsTopicInOneWindowPerFile) {
  const sys::HelpHandle first = sys::showHelpContext(ShippedHelp, 2);
  ASSERT_NE(first, 0);
  ASSERT_EQ(sys::openHelpWindows().size(), 1u);
  sys::HelpWindow* window = sys::openHelpWindows().front();
  EXPECT_EQ(window->currentTopic(), "/mssql-mysql-target.htm");
  EXPECT_EQ(window->windowTitle(), "Tablora Help");
  EXPECT_EQ(window->parentWidget(), nullptr);

  // Same file, so the window and its handle are reused and only the topic changes.
  const sys::HelpHandle again = sys::showHelpContext(ShippedHelp, 0);
  EXPECT_EQ(again, first);
  EXPECT_EQ(sys::openHelpWindows().size(), 1u);
  EXPECT_EQ(window->currentTopic(), "/step1-direction.htm");
  EXPECT_TRUE(sys::isHelpWindow(first));
}

TEST_F(HelpSystemTest, NoWindowForAMissingFileOrAnUnknownContext) {
  QTemporaryDir folder;
  EXPECT_EQ(sys::showHelpContext(folder.filePath("Help.chm"), 1), 0);
  // The file opens this time, but its contexts end at 8.
  EXPECT_EQ(sys::showHelpContext(ShippedHelp, 42), 0);
  EXPECT_TRUE(sys::openHelpWindows().empty());
  // The help system says why itself, without holding up the program.
  const QStringList notices = noticesShown();
  ASSERT_EQ(notices.size(), 2);
  // Qt promises no order for top-level widgets, so either text may come first.
  EXPECT_TRUE(notices[0].contains("Cannot open the help file") || notices[1].contains("Cannot open the help file"));
  EXPECT_TRUE(notices.join('\n').contains("no topic for the context number 42"));
}

TEST_F(HelpSystemTest, ClosedWindowsHandleIsNeverUsedAgain) {
  const sys::HelpHandle first = sys::showHelpContext(ShippedHelp, 1);
  sys::closeHelpWindow(first);
  EXPECT_FALSE(sys::isHelpWindow(first));
  EXPECT_TRUE(sys::openHelpWindows().empty());

  const sys::HelpHandle second = sys::showHelpContext(ShippedHelp, 5);
  // Were the number given out again, a caller still holding the old handle would close the new
  // window.
  EXPECT_NE(second, first);
  sys::closeHelpWindow(first);  // the old handle leaves the new window alone
  EXPECT_TRUE(sys::isHelpWindow(second));
  EXPECT_FALSE(sys::isHelpWindow(0));
}

TEST_F(HelpSystemTest, ContentsFollowTheTopicAndOpenTopics) {
  // Context 7 is /mysql-mssql-tables.htm. The parent's text, checked below, shows that the entry
  // was found under the right direction.
  sys::showHelpContext(ShippedHelp, 7);
  sys::HelpWindow* window = sys::openHelpWindows().front();
  auto* contents = window->findChild<QTreeWidget*>();
  ASSERT_NE(contents, nullptr);
  ASSERT_NE(contents->currentItem(), nullptr);
  EXPECT_EQ(contents->currentItem()->text(0), "Step 4 - Select tables");
  EXPECT_EQ(contents->currentItem()->parent()->text(0), "MySQL to MS SQL");

  // Without Qt::MatchRecursive only top-level items are searched; value(0) gives null when none
  // matches.
  QTreeWidgetItem* scheduling = contents->findItems("Scheduling a conversion", Qt::MatchExactly).value(0);
  ASSERT_NE(scheduling, nullptr);
  // Emitting the signal runs the connected code without needing the item's place on the screen.
  emit contents->itemClicked(scheduling, 0);
  EXPECT_EQ(window->currentTopic(), "/scheduling.htm");
}

}  // namespace
