/*
 * Drives ShowMessage and AskYesNo through the real message box and checks what the user sees and
 * what MessageResult holds afterwards. Both calls block until the box is answered, so a test hands
 * the call to showAndAnswer, whose timer finds the modal box, notes its look, runs the test's own
 * checks and then presses a button or key. One box serves the whole program, so its position
 * carries over from call to call until the close image has it replaced. The last three tests cover
 * a batch run, a message arriving while the box is built, and a presenter that throws.
 */
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <stdexcept>

#include "dialogs/MessageBox.h"
#include "dialogs/ProgramMsgBox.h"
#include "platform/ui/Program.h"
#include "tests/dialogs/DialogsTestSupport.h"
#include "tests/support/RecordingPresenter.h"

namespace {

using dialogs::MessageIcon;
using dialogstest::Answer;
using dialogstest::showAndAnswer;

class MessageBoxTest : public testing::Test {
 protected:
  // Gives each test its own resources folder and an empty settings store, so the skin chosen on
  // the machine cannot change how the box looks.
  dialogstest::ScratchResources resources_;
};

// The standard icon as the box draws it on its grey background.
QImage iconOnBackground(QStyle::StandardPixmap icon) {
  // The pixels are compared exactly, so the expected image needs the same grey under the icon's
  // transparent parts as the box has.
  QImage expected(32, 32, QImage::Format_RGB32);
  expected.fill(QColor(192, 192, 192));
  QPainter painter(&expected);
  painter.drawPixmap(0, 0, QApplication::style()->standardIcon(icon).pixmap(32, 32));
  return expected;
}

TEST_F(MessageBoxTest, IconByStyleForNoticesAndQuestions) {
  struct Case {
    std::int32_t style;
    MessageIcon notice;
    MessageIcon question;
  };
  // The style is matched as a whole number, not bit by bit: 20 contains 16 but still gives the
  // exclamation icon. Style 32 is the one case in which notice and question differ.
  const Case cases[] = {
      {0, MessageIcon::Exclamation, MessageIcon::Exclamation},
      {16, MessageIcon::Error, MessageIcon::Error},
      {32, MessageIcon::Exclamation, MessageIcon::Question},
      {48, MessageIcon::Exclamation, MessageIcon::Exclamation},
      {64, MessageIcon::Information, MessageIcon::Information},
      {20, MessageIcon::Exclamation, MessageIcon::Exclamation},
  };
  for (const Case& c : cases) {
    const auto notice = showAndAnswer([&] { dialogs::ShowMessage("notice", c.style); }, Answer::Ok);
    // If no box came up, the remaining fields hold defaults that say nothing, so the test stops
    // here.
    ASSERT_NE(notice.box, nullptr);
    EXPECT_EQ(notice.icon, c.notice) << "notice, style " << c.style;
    const auto question = showAndAnswer([&] { dialogs::AskYesNo("question", c.style); }, Answer::No);
    EXPECT_EQ(question.icon, c.question) << "question, style " << c.style;
  }
}

TEST_F(MessageBoxTest, OnlyTheCurrentIconIsDrawn) {
  const struct {
    std::int32_t style;
    // The three styles follow one another on the same box, so an icon left visible from the case
    // before would show up in the picture.
    QStyle::StandardPixmap icon;
  } cases[] = {
      {16, QStyle::SP_MessageBoxCritical}, {64, QStyle::SP_MessageBoxInformation}, {0, QStyle::SP_MessageBoxWarning}};
  for (const auto& c : cases) {
    QImage drawn;
    showAndAnswer([&] { dialogs::ShowMessage("notice", c.style); }, Answer::Ok,
                  [&](dialogs::frmMsgBox& box) { drawn = box.grab(QRect(23, 40, 32, 32)).toImage(); });
    EXPECT_EQ(drawn.convertToFormat(QImage::Format_RGB32), iconOnBackground(c.icon)) << "style " << c.style;
  }
}

TEST_F(MessageBoxTest, ButtonsOfANoticeAfterAQuestionAndTheReverse) {
  // The second round puts a question after a notice, which shows that the caption, the position
  // and the No button are set afresh for each call and not left over.
  for (int round = 0; round < 2; ++round) {
    const auto question = showAndAnswer([] { dialogs::AskYesNo("Quit?", 32); }, Answer::No);
    EXPECT_EQ(question.okCaption, "Yes");
    EXPECT_EQ(question.okLeft, 70);
    EXPECT_TRUE(question.noShown);
    EXPECT_EQ(question.noLeft, 224);
    // The box is hidden after its answer, not destroyed, so it can still be read through the
    // pointer here.
    EXPECT_EQ(question.box->cmdNo().Caption(), "No");

    const auto notice = showAndAnswer([] { dialogs::ShowMessage("Done", 64); }, Answer::Ok);
    EXPECT_EQ(notice.okCaption, "OK");
    EXPECT_EQ(notice.okLeft, 139);
    EXPECT_FALSE(notice.noShown);
  }
}

// The title is passed by reference, so the replacement must appear in the caller's variable as
// well as on the box. A title of blanks or a tab counts as blank, but one with any other text
// keeps its spaces: "  a " is shown as it is.
TEST_F(MessageBoxTest, BlankTitleBecomesTheProgramsTitleInTheCallersVariable) {
  struct Case {
    QString title;
    QString shown;
  };
  const Case cases[] = {
      {"", "Tablora"}, {"   ", "Tablora"}, {"\t", "Tablora"}, {"  a ", "  a "}, {"MySQL Server", "MySQL Server"}};
  for (const Case& c : cases) {
    QString title = c.title;
    const auto notice = showAndAnswer([&] { dialogs::ShowMessage("notice", 0, title); }, Answer::Ok);
    EXPECT_EQ(notice.title, c.shown) << "notice titled '" << c.title.toStdString() << "'";
    EXPECT_EQ(title, c.shown);

    // The first call may have overwritten the variable, so it is set back before the question is
    // asked.
    title = c.title;
    const auto question = showAndAnswer([&] { dialogs::AskYesNo("question", 32, title); }, Answer::No);
    EXPECT_EQ(question.title, c.shown) << "question titled '" << c.title.toStdString() << "'";
    EXPECT_EQ(title, c.shown);
  }
}

TEST_F(MessageBoxTest, MessageResultAfterEachWayOfAnswering) {
  // Yes is the same button as OK on a notice, so Answer::Ok presses it and gives 6; No gives 7.
  // The steps below depend on their order, because some check what the answer before has left
  // behind.
  showAndAnswer([] { dialogs::AskYesNo("Quit?", 32); }, Answer::Ok);
  EXPECT_EQ(dialogs::MessageResult, 6);
  // A question closed with the close image is a "No", whatever an earlier box left.
  showAndAnswer([] { dialogs::AskYesNo("Quit?", 32); }, Answer::CloseImage);
  EXPECT_EQ(dialogs::MessageResult, 7);
  showAndAnswer([] { dialogs::ShowMessage("Done", 64); }, Answer::Ok);
  EXPECT_EQ(dialogs::MessageResult, 6);
  showAndAnswer([] { dialogs::AskYesNo("Quit?", 32); }, Answer::No);
  EXPECT_EQ(dialogs::MessageResult, 7);
  // A notice closed with the close image leaves the last answer.
  showAndAnswer([] { dialogs::ShowMessage("Done", 64); }, Answer::CloseImage);
  EXPECT_EQ(dialogs::MessageResult, 7);
  // The focused first button answers the Enter key.
  showAndAnswer([] { dialogs::AskYesNo("Quit?", 32); }, Answer::Enter);
  EXPECT_EQ(dialogs::MessageResult, 6);
}

TEST_F(MessageBoxTest, TheKeyboardAnswersAsTheButtonsDo) {
  struct Case {
    const char* name;
    bool question;
    Answer with;
    std::int32_t result;
  };
  const Case cases[] = {
      {"Enter on the focused Yes", true, Answer::Enter, 6},
      {"Tab to No, then Enter", true, Answer::TabThenEnter, 7},
      {"Escape on a question", true, Answer::Escape, 7},
      {"Escape on a notice", false, Answer::Escape, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // MessageResult keeps its value between boxes, so without this a key that did nothing could
    // pass on the result of the case before. For an expected 6 it starts at 7.
    dialogs::MessageResult = c.result == 6 ? 7 : 6;  // the opposite of what the answer gives
    QPoint placedAt;
    const auto shown =
        showAndAnswer([&] { c.question ? dialogs::AskYesNo("Quit?", 32) : dialogs::ShowMessage("Done", 64); }, c.with,
                      [&](dialogs::frmMsgBox& box) {
                        // The box is moved so that its position can be told from the centred one.
                        // If the key had been handled like the close image, the next box would be
                        // a new one in the centre.
                        box.move(box.pos() + QPoint(20, 10));
                        placedAt = box.pos();
                      });
    ASSERT_NE(shown.box, nullptr);
    // showAndAnswer clicks the close image if Escape leaves the box open, so a hidden box alone
    // does not prove that the key worked; the closedByImage check below does.
    EXPECT_FALSE(shown.box->isVisible());
    EXPECT_EQ(dialogs::MessageResult, c.result);
    // Answered like a button: the same box comes back where the user left it.
    EXPECT_FALSE(shown.box->closedByImage());
    const auto next = showAndAnswer([] { dialogs::ShowMessage("again", 64); }, Answer::Ok);
    EXPECT_EQ(next.box, shown.box);
    EXPECT_EQ(next.position, placedAt);
  }
}

TEST_F(MessageBoxTest, ShownModalBorderlessNotTopmostAtItsSize) {
  showAndAnswer([] { dialogs::ShowMessage("one", 16, "MS SQL Server"); }, Answer::Ok,
                [](dialogs::frmMsgBox& box) {
                  EXPECT_EQ(box.windowModality(), Qt::ApplicationModal);
                  EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
                  EXPECT_FALSE(box.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
                  EXPECT_EQ(box.size(), QSize(366, 173));
                  // The label shows the caller's title, "MS SQL Server" here, but the window title
                  // keeps the program's title.
                  EXPECT_EQ(box.windowTitle(), "Tablora");  // taken from the title when created
                  EXPECT_EQ(box.focusWidget(), &box.cmdOK());
                });
}

TEST_F(MessageBoxTest, LongPromptIsWrappedInsideTheFixedLabel) {
  // Twelve repetitions make a text of several hundred characters, too long for one line. The label
  // and the box must keep their fixed sizes, and the text must be stored uncut.
  const QString prompt = QString("Conversion Failed! a long description of what went wrong. ").repeated(12);
  showAndAnswer([&] { dialogs::ShowMessage(prompt, 16, "MySQL Server"); }, Answer::Ok,
                [&](dialogs::frmMsgBox& box) {
                  EXPECT_EQ(box.lblMessage().text(), prompt);
                  EXPECT_TRUE(box.lblMessage().wordWrap());
                  EXPECT_EQ(box.lblMessage().geometry(), QRect(63, 44, 294, 81));
                  EXPECT_EQ(box.size(), QSize(366, 173));
                });
}

TEST_F(MessageBoxTest, PositionIsKeptUntilTheCloseImageRecreatesTheBoxCentred) {
  // An answer by button keeps the box and its place, so the next call finds it at 40, 30. That
  // second call is then closed by the image, which is what triggers the replacement.
  const auto moved = showAndAnswer([] { dialogs::ShowMessage("one", 0, "Moved"); }, Answer::Ok,
                                   [](dialogs::frmMsgBox& box) { box.move(40, 30); });
  const auto kept = showAndAnswer([] { dialogs::ShowMessage("two", 0); }, Answer::CloseImage);
  EXPECT_EQ(kept.box, moved.box);
  EXPECT_EQ(kept.position, QPoint(40, 30));

  // Created anew at once, hidden, from its design state.
  dialogs::frmMsgBox* recreated = dialogs::programMsgBox();
  ASSERT_NE(recreated, nullptr);
  EXPECT_NE(recreated, moved.box);
  EXPECT_FALSE(recreated->isVisible());
  // The design title is back, so nothing of the earlier "Moved" title has reached the new box.
  EXPECT_EQ(recreated->lblTitle().text(), "Tablora");

  const auto next = showAndAnswer([] { dialogs::AskYesNo("three", 32); }, Answer::No);
  EXPECT_EQ(next.box, recreated);
  EXPECT_EQ(next.position, dialogstest::centred(*recreated));
}

TEST_F(MessageBoxTest, MessageWhileTheBoxIsUpGetsAWindowOfItsOwn) {
  dialogs::frmMsgBox* inner = nullptr;
  const auto outer = showAndAnswer(
      [] { dialogs::ShowMessage("outer", 16, "MySQL Server"); }, Answer::Ok,
      [&](dialogs::frmMsgBox&) { inner = showAndAnswer([] { dialogs::ShowMessage("inner", 64); }, Answer::Ok).box; });
  ASSERT_NE(inner, nullptr);
  EXPECT_NE(inner, outer.box);
  // The outer message holds the program's box, so the inner one must have been given a separate
  // window, and the outer text must be untouched by it.
  EXPECT_EQ(outer.box, dialogs::programMsgBox());
  EXPECT_EQ(outer.box->lblMessage().text(), "outer");
}

TEST_F(MessageBoxTest, BatchRunOpensNoBox) {
  QStringList logged;
  auto& program = ui::Program::instance();
  // A command line with a script name makes this a batch run, in which messages go to the log and
  // to standard error and no one is asked.
  program.setCommandLine("nightly.dcs");
  program.setLogWriter([&](const QString& line) { logged << line; });
  // Earlier tests may already have built the box, so the check compares it with this pointer
  // instead of expecting null.
  dialogs::frmMsgBox* const before = dialogs::programMsgBox();
  testing::internal::CaptureStderr();
  // Starts at 6 so that the 7 checked below must come from AskYesNo, which answers No by itself in
  // a batch run.
  dialogs::MessageResult = 6;
  QString title;
  dialogs::ShowMessage("Cannot connect", 16, title);
  dialogs::AskYesNo("Quit?", 32);
  const std::string errors = testing::internal::GetCapturedStderr();
  // The program object outlives this test and the writer refers to the local list, so both
  // settings are undone before the checks, which also keeps later tests out of batch mode.
  program.setLogWriter({});
  program.setCommandLine(QString());

  EXPECT_EQ(dialogs::programMsgBox(), before);  // nothing built, nothing shown
  EXPECT_EQ(title, "Tablora");
  EXPECT_EQ(dialogs::MessageResult, 7);
  EXPECT_EQ(logged, QStringList({"Cannot connect - Tablora", "Quit? - Tablora"}));
  EXPECT_NE(errors.find("Cannot connect"), std::string::npos);
  EXPECT_NE(errors.find("Quit?"), std::string::npos);
}

TEST_F(MessageBoxTest, MessageWhileTheBoxIsBuiltGoesToStandardError) {
  // Arrives while the box is built anew after its close image (its skin loading lets pending
  // events run); a box asked for then must not be the one being built.
  bool sawBuilding = false;
  testing::internal::CaptureStderr();
  showAndAnswer([] { dialogs::ShowMessage("first", 64); }, Answer::CloseImage,
                [&](dialogs::frmMsgBox&) {
                  // The zero timer is set while the first box is still up and fires once events
                  // are next processed. With the close image clicked straight afterwards, that
                  // happens while the new box loads its skin.
                  QTimer::singleShot(0, [&] {
                    sawBuilding = dialogs::isMsgBoxBeingBuilt();
                    if (sawBuilding) dialogs::ShowMessage("The window has no image imgTitleLeft.", 0);
                  });
                });
  const std::string errors = testing::internal::GetCapturedStderr();

  // Without this the test could pass having shown nothing, because the message is sent only if the
  // timer fired during building.
  ASSERT_TRUE(sawBuilding);
  EXPECT_NE(errors.find("The window has no image imgTitleLeft."), std::string::npos);
  // The box must be usable once it is finished and show the new prompt, not the one that went to
  // standard error.
  const auto next = showAndAnswer([] { dialogs::ShowMessage("the real message", 64); }, Answer::Ok);
  EXPECT_EQ(next.prompt, "the real message");
}

TEST(MessageBoxFront, FailingQuestionIsReportedAsANoticeAndAnswersNo) {
  testsupport::RecordingPresenter presenter;
  // The presenter takes the place of the real box. It throws for the question and accepts the
  // notice that reports the failure; throwing for both would leave nothing to check.
  presenter.onPresent([](const ui::MessageRequest& request) {
    if (request.kind == ui::MessageKind::Question) throw std::runtime_error("Out of memory");
  });
  dialogs::MessageResult = 6;
  dialogs::AskYesNo("Quit?", 32);
  // The failed question is recorded first, then the notice carrying the exception's text.
  ASSERT_EQ(presenter.requests().size(), 2u);
  const ui::MessageRequest& notice = presenter.requests()[1];
  EXPECT_EQ(notice.kind, ui::MessageKind::Notice);
  EXPECT_EQ(notice.prompt, "Out of memory");
  EXPECT_EQ(notice.buttons, 0);
  EXPECT_EQ(notice.title, "Tablora");
  // The value was 6 before the call, so a question that could not be shown must itself have set
  // the answer to No.
  EXPECT_EQ(dialogs::MessageResult, 7);
}

}  // namespace
