/*
 * Plays the part of the transfer engine and checks how the wizard's last page turns its events
 * into status text, progress bars, list entries, button states, prompts and a final outcome. In
 * the interactive tests open() brings up the page with chosen tables, and a click on the transfer
 * button runs the function set as script.transfer, which raises events on the source object.
 * Failures, early returns and exceptions are played the same way. The batch tests load the wizard
 * under a batch command line, call its event handlers directly and read back the log file they
 * write.
 */
#include <QDate>
#include <QLocale>
#include <QProgressBar>

#include "tests/wizard/WizardFixture.h"

namespace wizardtest {
namespace {

using std::chrono::hours;
using std::chrono::seconds;
using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

// The maximum comes first, so Bar{6, 0} is an empty bar of six steps, which PrintTo shows as "0 of
// 6".
struct Bar {
  int maximum;
  int value;
  bool operator==(const Bar&) const = default;
};
void PrintTo(const Bar& bar, std::ostream* out) {
  *out << bar.value << " of " << bar.maximum;
}
Bar barOf(const QProgressBar* bar) {
  // The bars are compared by maximum and value alone, which is meaningful as long as both start at
  // zero.
  EXPECT_EQ(bar->minimum(), 0);
  return {bar->maximum(), bar->value()};
}

// What the last page shows.
class TransferPageTest : public WizardTest {
 protected:
  Bar tablesBar() const { return barOf(control<QProgressBar>(*wizard, "pbTablesProgress")); }
  Bar rowsBar() const { return barOf(control<QProgressBar>(*wizard, "pbRecordsProgress")); }
  QString status() const { return control<QLabel>(*wizard, "lblStatus")->text(); }
  // Of the navigation buttons, 1 is Cancel, 2 goes back, 3 goes on and 4 is Finish.
  bool navEnabled(int index) const { return enabled(control<ui::KivButtons_H>(*wizard, "cmdNav", index)); }
};

class TransferProgressTest : public TransferPageTest {
 protected:
  // The last page of `direction` with `tables` selected, on a clock the test moves.
  void open(wizard::Direction direction, const QStringList& tables) {
    auto s = services();
    // The lambda reads the member at each call, so moving the clock during a transfer changes the
    // elapsed time the wizard computes.
    s.clock = [this] { return clock; };
    wizard = std::make_unique<frmWizard>(s);
    wizard->Form_Load();
    reach(direction, 5);
    // The names go straight into the selected list, so they need not exist among the tables the
    // source offers.
    control<QListWidget>(*wizard, "lstDestTables")->addItems(tables);
    next();
    ASSERT_EQ(pageOnView(), 6);
  }

  // The events of the source object, whichever kind of server it is.
  engine::TransferEvents& events() const { return src().events(); }
  // The scripted transfer runs inside this click, so its events, and any prompts they lead to, are
  // over when the call returns.
  void transfer() const { control<ui::KivButtons_H>(*wizard, "cmdTransferTables")->click(); }

  // The starting point is arbitrary; what the summary shows is the difference between two
  // readings.
  std::chrono::steady_clock::time_point clock{hours(1000)};
};

TEST_F(TransferProgressTest, ATransferShowsItsProgressAndItsSummary) {
  // The events come from the source object, which is MS SQL in one direction and MySQL in the
  // other, so both sets of handlers are exercised.
  for (const auto direction : {DirectionMsSqlToMySql, DirectionMySqlToMsSql}) {
    SCOPED_TRACE("direction " + std::to_string(direction));
    open(direction, {"a", "b", "c"});
    // The checks in here see the page in the middle of a transfer, a state that is gone once the
    // click returns.
    script.transfer = [this](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList& tables) {
      EXPECT_EQ(tables, names({"a", "b", "c"}));
      events().ConversionStarted(3, true);
      // Running: only Cancel is left.
      EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdSchedule")));
      EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdTransferTables")));
      EXPECT_FALSE(navEnabled(2) || navEnabled(3) || navEnabled(4));
      EXPECT_TRUE(navEnabled(1));
      // With relationships included, each table counts twice, once for its conversion and once for
      // its relationships: 3 tables make 6 steps.
      EXPECT_EQ(tablesBar(), (Bar{6, 0}));
      EXPECT_EQ(rowsBar().value, 0);
      EXPECT_EQ(status(), "Initializing the conversion.......");
      // Runs on through both loops: 1 to 3 for the tables, 4 to 6 for their relationships.
      int done = 0;
      for (const std::string table : {"a", "b", "c"}) {
        events().TableConversionStarted(table);
        EXPECT_EQ(status(), QString::fromStdString("Converting table '" + table + "' ....."));
        EXPECT_EQ(rowsBar().value, 0);
        events().TableContentTransferStarted(table, 2);
        EXPECT_EQ(rowsBar(), (Bar{2, 0}));
        events().TableRecordConverted();
        events().TableRecordConverted();
        EXPECT_EQ(rowsBar(), (Bar{2, 2}));
        events().TableConversionSuccessed(table);
        EXPECT_EQ(tablesBar(), (Bar{6, ++done}));
      }
      // Each success has moved its table from the queue to the converted list.
      EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstConvertedTables")), QStringList({"a", "b", "c"}));
      EXPECT_TRUE(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")).isEmpty());
      for (const std::string table : {"a", "b", "c"}) {
        events().TableRelationsConversionStarted(table);
        EXPECT_EQ(status(), QString::fromStdString("Converting relationships for table '" + table + "' ......"));
        EXPECT_EQ(rowsBar().value, 0);
        EXPECT_EQ(tablesBar(), (Bar{6, ++done}));
      }
      clock += seconds(59);
      events().ConversionEnded();
    };
    bool checkedDuringSummary = false;
    // Called while the summary box is open. The status already reads "Done...", but Cancel stays
    // on and Finish off until the box is closed.
    presenter.onPresent([&](const ui::MessageRequest&) {
      checkedDuringSummary = true;
      EXPECT_EQ(status(), "Done...");
      EXPECT_TRUE(navEnabled(1)) << "Cancel went off before the summary was closed";
      EXPECT_FALSE(navEnabled(4));
    });
    presenter.clear();
    transfer();

    ASSERT_EQ(presenter.requests().size(), 1u);
    // Without this flag a handler that was not called would leave its checks unnoticed.
    EXPECT_TRUE(checkedDuringSummary);
    EXPECT_EQ(presenter.requests()[0].prompt,
              "Transfer Complete!\r\nNo. of converted tables: 3\r\nNo. of Failed tables: 0\r\nElapsed time: 00:00:59");
    EXPECT_EQ(presenter.requests()[0].buttons, 64);
    EXPECT_EQ(presenter.requests()[0].title, "Tablora");
    // Ended: Finish and Schedule; no second transfer, no way back.
    EXPECT_EQ(status(), "Conversion Completed.");
    EXPECT_FALSE(navEnabled(1));
    EXPECT_TRUE(navEnabled(4));
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdSchedule")));
    EXPECT_FALSE(enabled(control<ui::KivButtons_H>(*wizard, "cmdTransferTables")));
    EXPECT_FALSE(navEnabled(2) || navEnabled(3));
    EXPECT_EQ(tablesBar(), (Bar{6, 6}));
    const wizard::TransferOutcome& outcome = wizard->transferOutcome;
    EXPECT_TRUE(outcome.ended);
    EXPECT_EQ(outcome.failedTables, 0);
    EXPECT_EQ(outcome.convertedTables, 3);
    EXPECT_EQ(outcome.errorsReported, 0);
    // The handler refers to a local variable of this iteration, so it must be removed before that
    // variable goes out of scope.
    presenter.onPresent({});
  }
}

// Of four tables, "a" is converted, "b" fails, "c" starts without a result and "a2" is not
// reached. The summary counts as failed whatever was not converted: 4 - 1 = 3.
TEST_F(TransferProgressTest, FailedAndUnreachedTablesCountAsFailed) {
  open(DirectionMsSqlToMySql, {"a", "b", "c", "a2"});
  script.transfer = [this](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
    events().ConversionStarted(4, false);
    // Without relationships there is one step per table.
    EXPECT_EQ(tablesBar(), (Bar{4, 0}));
    events().TableConversionStarted("a");
    events().TableConversionSuccessed("a");
    events().TableConversionStarted("b");
    events().ErrorOccured("Table b could not be created", 16, "Table Conversion");
    events().TableConversionFailed("b");
    events().TableConversionStarted("c");
    // A failure the engine reports without a failed event; the table is not converted.
    events().ErrorOccured("Connection lost", 0, "");
    // The converted "a" and the failed "b" have moved the bar; an error message on its own does
    // not, so "c" adds nothing.
    EXPECT_EQ(tablesBar(), (Bar{4, 2}));
    // The elapsed time is shown as a time of day, so 25 hours appear as 01:00:00.
    clock += hours(25);
    events().ConversionEnded();
  };
  transfer();

  // Two errors and then the summary. An error with an empty title is shown under the program's own
  // title.
  ASSERT_EQ(presenter.requests().size(), 3u);
  EXPECT_EQ(presenter.requests()[0].prompt, "Table b could not be created");
  EXPECT_EQ(presenter.requests()[0].buttons, 16);
  EXPECT_EQ(presenter.requests()[0].title, "Table Conversion");
  EXPECT_EQ(presenter.requests()[1].prompt, "Connection lost");
  EXPECT_EQ(presenter.requests()[1].buttons, 0);
  EXPECT_EQ(presenter.requests()[1].title, "Tablora");
  EXPECT_EQ(presenter.requests()[2].prompt,
            "Transfer Complete!\r\nNo. of converted tables: 1\r\nNo. of Failed tables: 3\r\nElapsed time: 01:00:00");
  // What failed or was never reached stays in the queue, in its order.
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")), QStringList({"b", "c", "a2"}));
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstConvertedTables")), QStringList({"a"}));
  const wizard::TransferOutcome& outcome = wizard->transferOutcome;
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.failedTables, 3);
  EXPECT_EQ(outcome.errorsReported, 2);
}

// Table names come from the server and may hold anything, markup included.
TEST_F(TransferProgressTest, TheStatusLineShowsATableNameAsItIs) {
  const std::string table = "<b>Orders</b> &amp; <i>lines</i>";
  open(DirectionMsSqlToMySql, {QString::fromStdString(table)});
  // The handlers react to an event by themselves, so no transfer has to be running.
  events().TableConversionStarted(table);
  QLabel* shown = control<QLabel>(*wizard, "lblStatus");
  // text() returns the string as it was set, however it is drawn, so this check alone cannot tell
  // plain text from markup.
  ASSERT_EQ(shown->text(), QString::fromStdString("Converting table '" + table + "' ....."));
  // The same text drawn as plain text, in the same place and font.
  QLabel asText(shown->text(), shown->parentWidget());
  // A label guesses the format from its text by default and would treat these tags as markup.
  // Geometry, wrapping, alignment and font are copied, so the two images can differ only through
  // the format.
  asText.setTextFormat(Qt::PlainText);
  asText.setGeometry(shown->geometry());
  asText.setWordWrap(shown->wordWrap());
  asText.setAlignment(shown->alignment());
  asText.setFont(shown->font());
  EXPECT_TRUE(shown->grab().toImage() == asText.grab().toImage()) << "the name is drawn as markup";
}

TEST_F(TransferProgressTest, TheRowBarFollowsTheAnnouncedRows) {
  struct Case {
    std::int32_t announced;
    int converted;
    Bar expected;
  };
  open(DirectionMsSqlToMySql, {"a"});
  // With no rows or a negative count the bar shows as full, 1 of 1; a Qt progress bar whose
  // maximum is 0 would show a busy indicator instead. Rows beyond the announced number leave the
  // bar at its end: 5 converted of 3 announced stay at 3 of 3.
  for (const Case& c : {Case{0, 0, {1, 1}}, Case{-1, 0, {1, 1}}, Case{3, 1, {3, 1}}, Case{3, 5, {3, 3}}}) {
    SCOPED_TRACE("announced " + std::to_string(c.announced) + ", converted " + std::to_string(c.converted));
    events().TableContentTransferStarted("a", c.announced);
    for (int row = 0; row < c.converted; ++row) events().TableRecordConverted();
    EXPECT_EQ(rowsBar(), c.expected);
  }
}

TEST_F(TransferProgressTest, ATransferThatGivesUpBeforeItsEndLeavesThePageReady) {
  open(DirectionMySqlToMsSql, {"a", "b"});
  int runs = 0;
  // As when a connection cannot be opened: the transfer starts and returns.
  script.transfer = [&](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
    ++runs;
    events().ConversionStarted(2, false);
  };
  transfer();

  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  EXPECT_FALSE(wizard->transferOutcome.ended);
  EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdTransferTables")));
  EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdSchedule")));
  EXPECT_TRUE(navEnabled(1));
  EXPECT_TRUE(navEnabled(2));
  EXPECT_FALSE(navEnabled(3)) << "there is no page after the last";
  EXPECT_TRUE(navEnabled(4));
  EXPECT_EQ(status(), "- - - - -");
  EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")), QStringList({"a", "b"}));
  // A second click shows that the button really starts another transfer, and going back shows that
  // the page can still be left.
  transfer();
  EXPECT_EQ(runs, 2);
  back();
  EXPECT_EQ(pageOnView(), 5);
}

TEST_F(TransferProgressTest, AFailureEscapingTheTransferIsReportedAndThePageMadeReady) {
  struct Case {
    std::function<void()> failure;
    const char* message;
  };
  // An ado::Error is reported with its own code, a standard exception with the general code
  // -2147467259.
  const std::vector<Case> cases = {
      {[] { throw ado::Error(ado::errc::ErrorsInCommand, "Tablora", "Incorrect syntax near 'x'."); },
       "Unexpected error no. -2147217900 _ Incorrect syntax near 'x'."},
      {[] { throw std::runtime_error("out of memory"); }, "Unexpected error no. -2147467259 _ out of memory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    open(DirectionMsSqlToMySql, {"a", "b"});
    script.transfer = [&](engine::DatabaseObject&, engine::IDatabase&, const engine::NameList&) {
      events().ConversionStarted(2, false);
      events().TableConversionStarted("a");
      events().TableConversionSuccessed("a");
      // Thrown after "a" has been converted, so there is progress on the page to undo.
      c.failure();
    };
    presenter.clear();
    transfer();

    ASSERT_EQ(presenter.requests().size(), 1u);
    EXPECT_EQ(presenter.requests()[0].prompt, c.message);
    EXPECT_EQ(presenter.requests()[0].buttons, 0);
    EXPECT_EQ(presenter.requests()[0].title, "Tablora");
    EXPECT_TRUE(enabled(control<ui::KivButtons_H>(*wizard, "cmdTransferTables")));
    EXPECT_TRUE(navEnabled(2));
    // "a" returns to its place in the queue although it had succeeded, so another attempt covers
    // all the selected tables again.
    EXPECT_EQ(itemsOf(control<QListWidget>(*wizard, "lstSelectedTables")), QStringList({"a", "b"}));
    EXPECT_TRUE(itemsOf(control<QListWidget>(*wizard, "lstConvertedTables")).isEmpty());
    EXPECT_EQ(tablesBar().value, 0);
  }
}

// Loads the wizard as a batch run and gives it a log file in the test's own folder. The command
// line must be set before Form_Load(), and the log must be open before the first event.
class BatchTransferProgressTest : public TransferPageTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    if (IsSkipped()) return;
    ui::Program::instance().setCommandLine("nightly.dcs");
    wizard = std::make_unique<frmWizard>(services());
    wizard->Form_Load();
    wizard->tsLog = sys::TextFile::openForAppending(logPath(), true);
  }
  void TearDown() override {
    WizardTest::TearDown();
    // The program object outlives the test, so the batch command line would otherwise carry over
    // into later tests.
    ui::Program::instance().setCommandLine(QString());
  }
  QString logPath() const { return home.filePath("run.log"); }
  QStringList logLines() {
    // Closing first makes sure that everything written is in the file, so this belongs after the
    // last event.
    wizard->tsLog->Close();
    QString text = QString::fromUtf8(contentsOf(logPath()));
    EXPECT_TRUE(text.endsWith("\r\n"));
    // Removes the final CR LF, which would otherwise add an empty entry at the end of the split
    // list.
    text.chop(2);
    return text.split("\r\n");
  }
};

TEST_F(BatchTransferProgressTest, TheEventsBecomeLogLines) {
  // The handlers are called directly because a batch load creates no database objects that could
  // raise the events.
  frmWizard& w = *wizard;
  w.dbMsSqlRef_ConversionStarted(3, true);
  w.dbMsSqlRef_TableConversionStarted("A");
  w.dbMsSqlRef_TableContentTransferStarted("A", 2);
  w.dbMsSqlRef_TableRecordConverted();
  w.dbMsSqlRef_TableRecordConverted();
  w.dbMsSqlRef_TableConversionSuccessed("A");
  w.dbMsSqlRef_TableConversionStarted("B");
  // An interactive run sets the row bar back to 0 when a table starts; here the 2 from table A
  // remains.
  EXPECT_EQ(rowsBar().value, 2) << "the row bar is reset in a batch run";
  // An error is logged as its text, " - " and its title; an empty title leaves the separator at
  // the end of the line.
  w.dbMsSqlRef_ErrorOccured("Could not add the key", 16, "Primary Key Constraint");
  w.dbMsSqlRef_ErrorOccured("No title", 0, "");
  // B still counts as converted after two errors; errors are counted apart from the result of a
  // table.
  w.dbMsSqlRef_TableConversionSuccessed("B");
  w.dbMsSqlRef_TableConversionStarted("C");
  // Neither the failure nor the relationships step writes a log line, so the line that starts C is
  // followed directly by the end of the conversion.
  w.dbMsSqlRef_TableConversionFailed("C");
  w.dbMsSqlRef_TableRelationsConversionStarted("A");
  EXPECT_EQ(status(), "Converting relationships for table 'A' ......");
  w.dbMsSqlRef_ConversionEnded();

  QStringList lines = logLines();
  ASSERT_EQ(lines.size(), 11) << lines.join("\n").toStdString();
  // The times in the system's general format.
  const QString today = QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat);
  for (const int timeLine : {1, 9}) {
    const QString prefix = timeLine == 1 ? "Conversion started at: " : "Conversion ended at: ";
    EXPECT_TRUE(lines[timeLine].startsWith(prefix + today + ' ')) << lines[timeLine].toStdString();
    // After the date there must be the space and at least five more characters for the time.
    EXPECT_GT(lines[timeLine].size(), prefix.size() + today.size() + 5);
    lines[timeLine] = prefix;
  }
  EXPECT_EQ(lines, QStringList({"############### Tablora (New Conversion) #############",
                                "Conversion started at: ", "Converting table 'A' ..... ", "Done!",
                                "Converting table 'B' ..... ", "Could not add the key - Primary Key Constraint",
                                "No title - ", "Done!", "Converting table 'C' ..... ", "Conversion ended at: ",
                                "######################### End OF Conversion #############################"}));

  // No box, no summary, no button touched; the bars count what both modes count.
  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  EXPECT_EQ(status(), "Done...");
  EXPECT_TRUE(enabled(control<ui::KivButtons_H>(w, "cmdTransferTables")));
  // The maximum is still Qt's default of 100, where an interactive run would set 6. The value
  // counts A and B; neither the failed C nor the relationships step moves it here.
  EXPECT_EQ(tablesBar(), (Bar{100, 2}));
  const wizard::TransferOutcome& outcome = w.transferOutcome;
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.convertedTables, 2);
  EXPECT_EQ(outcome.failedTables, 1);
  EXPECT_EQ(outcome.errorsReported, 2);
}

}  // namespace
}  // namespace wizardtest
