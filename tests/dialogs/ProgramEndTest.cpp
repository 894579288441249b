#include "dialogs/MessageBox.h"
#include "dialogs/ProgramMsgBox.h"
#include "platform/ui/Program.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

// Ending the program cannot be undone within a process: this file holds that one test.
TEST(ProgramEnd, ModalBoxIsLeftAndNoNewBoxOpens) {
  dialogstest::ScratchResources resources;
  dialogs::MessageResult = 6;
  bool wasShown = false;
  {
    const dialogstest::WhenShown whenShown([&](dialogs::frmMsgBox&) {
      wasShown = true;
      ui::Program::instance().end(3);
    });
    dialogs::AskYesNo("Cancel the conversion?", 32);
  }

  ASSERT_TRUE(wasShown);
  EXPECT_EQ(dialogs::MessageResult, 7);
  ASSERT_NE(dialogs::programMsgBox(), nullptr);
  EXPECT_FALSE(dialogs::programMsgBox()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // A box asked for now would never be answered: the text goes to standard error instead.
  bool opened = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = dialogstest::shownBox()) {
      opened = true;
      box->cmdOK().click();
    }
  });
  testing::internal::CaptureStderr();
  dialogs::ShowMessage("Conversion Failed! late news", 16, "MySQL Server");
  const std::string errors = testing::internal::GetCapturedStderr();
  QCoreApplication::processEvents();
  EXPECT_FALSE(opened);
  EXPECT_NE(errors.find("Conversion Failed! late news"), std::string::npos);
}

}  // namespace
