#include <QTimer>

#include "platform/ado/AtScopeEnd.h"
#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;

// A transfer of one table that pumps after each of its three rows, as the engine does, and holds
// a connection that closes as it unwinds.
class ProgramEndTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (IsSkipped()) return;
    script.transfer = [this](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
      const ado::AtScopeEnd connection([this] { connectionClosed = true; });
      src().events().ConversionStarted(1, false);
      for (int row = 0; row < 3; ++row) {
        src().events().TableRecordConverted();
        src().host().DoEvents();
        ++rowsAfterPump;
      }
      src().events().ConversionEnded();
      transferEnded = true;
    };
    load();
    reach(DirectionMsSqlToMySql, 6);
  }

  // As the transfer button runs it: the end of the program stops at the handler's edge.
  void transfer() {
    ui::Program::guarded([this] { wizard->dbSrc->TransferToDest(*wizard->dbDest, *wizard->colTables); });
  }

  bool connectionClosed = false;
  int rowsAfterPump = 0;
  bool transferEnded = false;
};

TEST_F(ProgramEndTest, CancelAnsweredYesDuringATransferEndsTheProgramAtItsNextPump) {
  presenter.script({ui::MessageAnswer::Yes});
  QTimer::singleShot(0, wizard.get(), [this] { cancel(); });
  transfer();
  EXPECT_EQ(presenter.prompts(), QStringList{"Are you sure you want to exit?"});
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_TRUE(connectionClosed);
  EXPECT_EQ(rowsAfterPump, 0) << "the transfer went on after the end";
  EXPECT_FALSE(transferEnded);
  EXPECT_EQ(contentsOf(configPath()), "<missing>");
}

TEST_F(ProgramEndTest, ClosingTheWindowDuringATransferEndsTheProgramWithoutAQuestion) {
  QTimer::singleShot(0, wizard.get(), [this] { wizard->close(); });
  transfer();
  EXPECT_TRUE(presenter.requests().empty());
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_TRUE(connectionClosed);
  EXPECT_EQ(rowsAfterPump, 0);
  EXPECT_FALSE(transferEnded);
  EXPECT_EQ(contentsOf(configPath()), "<missing>");
}

TEST_F(ProgramEndTest, CancelAnsweredNoDuringATransferLetsItFinish) {
  presenter.script({ui::MessageAnswer::No});
  QTimer::singleShot(0, wizard.get(), [this] { cancel(); });
  transfer();
  // The question, then the summary at the end of the transfer.
  ASSERT_EQ(presenter.prompts().size(), 2);
  EXPECT_EQ(presenter.prompts()[0], "Are you sure you want to exit?");
  EXPECT_TRUE(presenter.prompts()[1].startsWith("Transfer Complete!"));
  EXPECT_FALSE(ui::Program::instance().isEnding());
  EXPECT_EQ(rowsAfterPump, 3);
  EXPECT_TRUE(transferEnded);
}

}  // namespace
}  // namespace wizardtest
