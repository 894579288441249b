/*
 * Raises the row events of a scripted transfer in a tight loop and checks how the wizard's window
 * runs meanwhile: far less often than once per row, yet soon enough for a waiting cancel to stop
 * the rows. The loop runs inside TransferToDest, which `transfer` calls, and leaves its row count
 * and the bar's last value in two members that the tests read afterwards.
 */
#include <QProgressBar>
#include <QTimer>

#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using wizard::DirectionMsSqlToMySql;

constexpr int rows = 20000;

// A transfer of one table whose rows come as fast as a batched copy gives them.
class RowEventPumpTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (IsSkipped()) return;
    script.transfer = [this](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
      src().events().ConversionStarted(1, false);
      src().events().TableConversionStarted("T");
      src().events().TableContentTransferStarted("T", rows);
      for (int row = 0; row < rows; ++row) {
        src().events().TableRecordConverted();
        ++rowsRaised;
      }
      // Read before ConversionEnded, so the value is what the rows alone brought the bar to.
      barAtEnd = control<QProgressBar>(*wizard, "pbRecordsProgress")->value();
      src().events().ConversionEnded();
    };
    load();
    reach(DirectionMsSqlToMySql, 6);
  }

  void transfer() {
    ui::Program::guarded([this] { wizard->dbSrc->TransferToDest(*wizard->dbDest, *wizard->colTables); });
  }

  int rowsRaised = 0;
  int barAtEnd = -1;
};

TEST_F(RowEventPumpTest, RowsLetTheWindowRunEveryFewMillisecondsAndEachStillCounts) {
  int turns = 0;  // how often the window's events ran while the rows came
  QTimer counter;
  QObject::connect(&counter, &QTimer::timeout, [&] { ++turns; });
  counter.start(0);
  presenter.script({ui::MessageAnswer::No});
  transfer();
  counter.stop();
  EXPECT_EQ(barAtEnd, rows) << "every row steps the bar";
  EXPECT_GE(turns, 1);
  EXPECT_LT(turns, rows / 10) << "the window ran once per row";
}

TEST_F(RowEventPumpTest, ACancelDuringFastRowsIsAnsweredBeforeTheirEnd) {
  presenter.script({ui::MessageAnswer::Yes});
  // No event loop runs here: the timer can fire only when the transfer itself lets events through.
  QTimer::singleShot(0, wizard.get(), [this] { cancel(); });
  transfer();
  EXPECT_EQ(presenter.prompts(), QStringList{"Are you sure you want to exit?"});
  EXPECT_TRUE(ui::Program::instance().isEnding());
  EXPECT_LT(rowsRaised, rows) << "the rows ran on after the end";
}

}  // namespace
}  // namespace wizardtest
