#include "dialogs/MessageBox.h"
#include "dialogs/ProgramMsgBox.h"
#include "tests/dialogs/DialogsTestSupport.h"

namespace {

// The program-wide box exists once a first message has come: this file holds only that test.
TEST(MsgBoxFirstUse, CreatedCentredOnFirstUseThenHiddenAndReused) {
  dialogstest::ScratchResources resources;
  EXPECT_EQ(dialogs::programMsgBox(), nullptr);
  const auto first =
      dialogstest::showAndAnswer([] { dialogs::ShowMessage("one", 0, "MS SQL Server"); }, dialogstest::Answer::Ok);
  ASSERT_NE(first.box, nullptr);
  EXPECT_EQ(first.box, dialogs::programMsgBox());
  EXPECT_EQ(first.position, dialogstest::centred(*first.box));
  EXPECT_FALSE(first.box->isVisible());

  const auto second = dialogstest::showAndAnswer([] { dialogs::AskYesNo("two", 32); }, dialogstest::Answer::No);
  EXPECT_EQ(second.box, first.box);
}

}  // namespace
