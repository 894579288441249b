// The scheduling dialog: its checks and messages, the crontab entry and the settings file a save
// produces, and what a failure leaves behind.
#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include "tests/support/RecordedCrontab.h"
#include "tests/wizard/WizardFixture.h"
#include "wizard/PendingSettingsFile.h"
#include "wizard/frmSchedule.h"

namespace wizardtest {
namespace {

using testsupport::RecordedCommand;
using wizard::frmSchedule;

// Everything the dialog does outside its own window goes through the functions in
// `WizardServices::schedule`. They are replaced here by recorders and fixed answers, so no real
// crontab, file dialog or clock is involved. The settings file, however, is really written, into
// the temporary data folder.
class ScheduleTest : public WizardTest {
 protected:
  // The wizard on its last page, `tables` selected, with the scheduling dialog open.
  frmSchedule& open(wizard::Direction direction = wizard::DirectionMsSqlToMySql,
                    const QStringList& tables = {"orders", "customers"}) {
    // The replacements have to be in place before the wizard is built, because its constructor
    // takes them.
    wizard::WizardServices s = services();
    s.schedule.runCommand = crontab.runner();
    s.schedule.chooseFile = [this](QWidget*, const sys::FileDialogRequest& request) {
      fileRequests.push_back(request);
      return chosenFile;
    };
    s.schedule.showTaskSettings = [this](QWidget*, const sys::TaskDefinition& task) { shownTasks.push_back(task); };
    // The fixed time gives the daily entry its minute and hour: 23:05:41 becomes "5 23 * * *",
    // without the seconds.
    s.schedule.now = [] { return QDateTime(QDate(2024, 5, 17), QTime(23, 5, 41)); };
    s.schedule.program = "/opt/tablora/bin/tablora";
    // Calling `open` again destroys the wizard before it together with its dialog, so a reference
    // returned earlier must not be used any more.
    wizard = std::make_unique<frmWizard>(s);
    wizard->Form_Load();
    reach(direction, 6, tables);
    control<ui::KivButtons_H>(*wizard, "cmdSchedule")->click();
    auto* dialog = wizard->findChild<frmSchedule*>();
    EXPECT_NE(dialog, nullptr);
    return *dialog;
  }

  // Clears the presenter after filling the boxes and before the click, so what it holds afterwards
  // comes from this save alone.
  void save(frmSchedule& dialog, const QString& name, const QString& log) {
    dialog.txtTaskName->setText(name);
    dialog.txtLogFile->setText(log);
    presenter.clear();
    dialog.cmdSchedule->click();
  }

  // Hidden files are listed too: a settings file not yet in place has a name beginning with a dot
  // and would otherwise go unnoticed.
  QStringList filesInHome() const {
    return QDir(home.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
  }

  // The entry changes to the data folder first, which is why the settings file can be given by its
  // bare name. Both placeholders are filled in one pass, so a "%2" inside the folder's path would
  // stay as it is.
  QString entry(const QString& name) const {
    const QString folder = home.path();
    return QStringLiteral("5 23 * * * cd '%1' && export TABLORA_HOME='%1' && exec '/opt/tablora/bin/tablora' '%2.dcs'")
        .arg(folder, name);
  }

  testsupport::RecordedCrontab crontab;
  std::vector<sys::FileDialogRequest> fileRequests;
  // What the file dialog answers; no value means that it was cancelled.
  std::optional<QString> chosenFile;
  std::vector<sys::TaskDefinition> shownTasks;
};

TEST_F(ScheduleTest, OpensEmptyFromTheLastPageAndCloseForgetsWhatWasTyped) {
  frmSchedule& dialog = open();
  EXPECT_EQ(dialog.windowTitle(), "Schedule Conversion");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.txtTaskName->text(), "");
  EXPECT_EQ(dialog.txtLogFile->text(), "");
  EXPECT_EQ(dialog.txtTaskName->maxLength(), 100);
  EXPECT_EQ(dialog.cmdBrowse->Caption(), "Browse");
  EXPECT_EQ(dialog.cmdSchedule->Caption(), "Save and show task settings");
  EXPECT_EQ(dialog.cmdCancel->Caption(), "Close");

  dialog.txtTaskName->setText("typed");
  // Becomes null once the dialog is deleted, so it can be asked safely where `dialog` would
  // dangle.
  QPointer<frmSchedule> closed(&dialog);
  dialog.cmdCancel->click();
  EXPECT_FALSE(closed->isVisible());
  // The click only hides the dialog and leaves its deletion for later. No event loop runs in a
  // test, so the pending deletion has to be carried out by hand.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(closed.isNull());

  control<ui::KivButtons_H>(*wizard, "cmdSchedule")->click();
  // With the first dialog gone, the search can find only the new one, whose empty box shows that
  // nothing was carried over.
  auto* again = wizard->findChild<frmSchedule*>();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->txtTaskName->text(), "");
  EXPECT_TRUE(presenter.requests().empty());
  EXPECT_TRUE(crontab.commands.empty());
}

// The name is checked before the log: with both empty, only the name is complained about. Each
// save stops at its first problem, so there is one message, and the focus goes to the box to be
// corrected.
TEST_F(ScheduleTest, ChecksTheNameAndTheLogBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    QString task;
    QString log;
    QString prompt;
    bool focusOnName;
  };
  const std::vector<Case> cases = {
      {"empty name", "", "", "Please enter a valid task name", true},
      {"empty name, a log", "", "/tmp/log.txt", "Please enter a valid task name", true},
      {"empty log", "nightly", "", "Please specify the log file destination", false},
      {"blank log", "nightly", "   ", "Please specify the log file destination", false},
      {"a path", "../nightly", "log.txt", "Please enter a valid task name (a task name cannot hold \"/\")", true},
      {"hidden", ".nightly", "log.txt", "Please enter a valid task name (a task name cannot begin with \".\")", true},
      {"control character", "night\tly", "log.txt",
       "Please enter a valid task name (a task name cannot hold control characters)", true},
      // 100 characters fill the box, 300 bytes no file name.
      {"long in UTF-8", QString(100, QChar(0x65E5)), "log.txt",
       "Please enter a valid task name (too long for a file name: it takes 300 bytes, at most 234 fit; a letter "
       "beyond plain ASCII takes two to four)",
       true},
  };
  frmSchedule& dialog = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes the focus from both boxes so that the check below shows where this save put it, not
    // where the last one left it.
    dialog.txtTaskName->clearFocus();
    dialog.txtLogFile->clearFocus();
    save(dialog, c.task, c.log);
    ASSERT_EQ(presenter.requests().size(), 1u);
    EXPECT_EQ(presenter.requests()[0].prompt, c.prompt);
    EXPECT_EQ(presenter.requests()[0].buttons, 16);
    EXPECT_EQ(presenter.requests()[0].title, "Error");
    EXPECT_EQ(dialog.focusWidget(), c.focusOnName ? dialog.txtTaskName : dialog.txtLogFile);
  }
  // Checked after all cases: a refused save does not even read the crontab.
  EXPECT_TRUE(crontab.commands.empty());
  EXPECT_EQ(filesInHome(), QStringList{});
}

TEST_F(ScheduleTest, SaveRegistersADailyEntryAndWritesTheSettingsFile) {
  // An entry of the user's own, which has to survive the save unchanged.
  crontab.contents = "0 3 * * * backup\n";
  frmSchedule& dialog = open(wizard::DirectionMySqlToMsSql);
  save(dialog, "nightly run", " /var/log/nightly.txt ");

  EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
  // The new task is appended as two lines: a comment holding its name, then the entry itself.
  const QByteArray after = "0 3 * * * backup\n# Tablora task: nightly run\n" + entry("nightly run").toUtf8() + '\n';
  // "crontab -" replaces the whole table with its input. The save therefore reads the old table
  // first and hands it back with the new lines added.
  EXPECT_EQ(crontab.commands, (std::vector<RecordedCommand>{{"crontab", {"-l"}, {}}, {"crontab", {"-"}, after}}));
  EXPECT_EQ(crontab.contents, after);

  // The settings file, and nothing else, stands in the data folder, readable by its owner only.
  EXPECT_EQ(filesInHome(), QStringList{"nightly run.dcs"});
  const QString settings = home.filePath("nightly run.dcs");
  EXPECT_EQ(QFile::permissions(settings), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  const QList<QByteArray> lines = contentsOf(settings).split('\n');
  ASSERT_EQ(lines.size(), 20);  // 19 lines, each ended by CR LF
  EXPECT_EQ(lines[0], "2\r");
  EXPECT_EQ(lines[13], "orders:<:customers\r");  // the selected list of the table page
  EXPECT_EQ(lines[18], " /var/log/nightly.txt \r");

  // Its settings are shown; the dialog stays open.
  ASSERT_EQ(shownTasks.size(), 1u);
  // Program, argument and folder are the same three that the crontab entry holds, with the
  // settings file again named relative to the folder.
  EXPECT_EQ(shownTasks[0].name, "nightly run");
  EXPECT_EQ(shownTasks[0].program, "/opt/tablora/bin/tablora");
  EXPECT_EQ(shownTasks[0].arguments, QStringList{"nightly run.dcs"});
  EXPECT_EQ(shownTasks[0].workingFolder, home.path());
  EXPECT_TRUE(dialog.isVisible());
}

// The longest name in each: what the box takes, and what the file system holds.
TEST_F(ScheduleTest, ALongNameWhoseFilesFitIsScheduled) {
  // The first name is 100 letters of two bytes, 200 in all, so the box is the limit. The second is
  // 78 letters of three bytes, exactly the 234 that the name check allows.
  for (const QString& name : {QString(100, QChar(0xE9)), QString(78, QChar(0x65E5))}) {
    SCOPED_TRACE(name.toStdString());
    frmSchedule& dialog = open();
    save(dialog, name, "log.txt");
    EXPECT_TRUE(presenter.requests().empty()) << presenter.prompts().join(" | ").toStdString();
    EXPECT_EQ(filesInHome(), QStringList{name + ".dcs"});
    EXPECT_EQ(shownTasks.size(), 1u);
    // Both names share one data folder, so the file has to go before the next round expects to
    // find only its own.
    QFile::remove(home.filePath(name + ".dcs"));
    shownTasks.clear();
  }
}

// Either trace of a task is enough to make its name taken: its comment line in the crontab or its
// settings file. The entry below the comment line plays no part, so "1 2 * * * run" does as well
// as a real one.
TEST_F(ScheduleTest, ATakenNameIsReportedAndNothingIsWrittenOrReplaced) {
  struct Case {
    const char* name;
    // No value stands for a user without a crontab, and in the next field for a file that does not
    // exist.
    std::optional<QByteArray> crontabBefore;
    std::optional<QByteArray> fileBefore;
  };
  const std::vector<Case> cases = {
      {"a task of that name", "# Tablora task: nightly\n1 2 * * * run\n", std::nullopt},
      {"its settings file without its entry", std::nullopt, "an older settings file\r\n"},
      {"both", "# Tablora task: nightly\n1 2 * * * run\n", "an older settings file\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(home.filePath("nightly.dcs"));
    if (c.fileBefore) {
      QFile file(home.filePath("nightly.dcs"));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*c.fileBefore);
    }
    crontab.contents = c.crontabBefore;
    crontab.commands.clear();
    frmSchedule& dialog = open();
    dialog.txtTaskName->clearFocus();
    save(dialog, "nightly", "log.txt");
    EXPECT_EQ(presenter.prompts(), QStringList{"This task already exists. Please enter a another name"});
    EXPECT_EQ(presenter.requests()[0].title, "Error");
    EXPECT_EQ(dialog.focusWidget(), dialog.txtTaskName);
    EXPECT_EQ(crontab.contents, c.crontabBefore);
    // The older file must keep its bytes: finding it in the folder would not show whether it had
    // been overwritten.
    EXPECT_EQ(contentsOf(home.filePath("nightly.dcs")), c.fileBefore.value_or("<missing>"));
    EXPECT_EQ(filesInHome(), c.fileBefore ? QStringList{"nightly.dcs"} : QStringList{});
    EXPECT_TRUE(shownTasks.empty());
  }
}

// The two cases fail at different steps, one when the crontab is installed and one because of the
// settings file's contents. Both have to end as if nothing had been saved.
TEST_F(ScheduleTest, AFailedSaveLeavesNeitherFileNorTaskAndSaysWhy) {
  struct Case {
    const char* name;
    QStringList tables;
    std::optional<sys::CommandResult> installFailure;
    QString prompt;
  };
  // The number -2147467259 is 0x80004005, the general failure code E_FAIL, read as a signed 32-bit
  // value. What crontab wrote to its standard error is added to the message without its line end.
  const std::vector<Case> cases = {
      {"crontab refuses",
       {"orders"},
       sys::CommandResult{true, 1, {}, "crontab: cannot install\n"},
       "Unknown error -2147467259 - The crontab cannot be written: crontab: cannot install"},
      {"a table name the file cannot hold",
       {"a:<:b"},
       std::nullopt,
       "The table name \"a:<:b\" cannot be stored in a settings file: it holds \":<:\", which separates the names "
       "there."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    crontab.contents = "0 3 * * * backup\n";
    crontab.installFailure = c.installFailure;
    frmSchedule& dialog = open(wizard::DirectionMsSqlToMySql, c.tables);
    save(dialog, "nightly", "log.txt");
    EXPECT_EQ(presenter.prompts(), QStringList{c.prompt});
    EXPECT_EQ(crontab.contents, "0 3 * * * backup\n");
    // This includes hidden files, so the file prepared under its temporary name must be gone as
    // well.
    EXPECT_EQ(filesInHome(), QStringList{});
    EXPECT_TRUE(shownTasks.empty());
  }
}

TEST_F(ScheduleTest, BrowseOpensTheFileDialogAtTheBoxAndCancellingKeepsIt) {
  frmSchedule& dialog = open();
  dialog.txtLogFile->setText("/var/log/typed.txt");
  chosenFile = std::nullopt;
  dialog.cmdBrowse->click();
  EXPECT_EQ(dialog.txtLogFile->text(), "/var/log/typed.txt");
  chosenFile = "/home/ann/logs/nightly.txt";
  dialog.cmdBrowse->click();
  EXPECT_EQ(dialog.txtLogFile->text(), "/home/ann/logs/nightly.txt");

  ASSERT_EQ(fileRequests.size(), 2u);
  for (const sys::FileDialogRequest& request : fileRequests) {
    EXPECT_EQ(request.title, "Log file path");
    EXPECT_EQ(request.defaultSuffix, "txt");
    EXPECT_EQ(request.filter, "txt");
  }
  EXPECT_EQ(fileRequests[0].fileName, "/var/log/typed.txt");
  // The second request starts from the same path because cancelling the first left the box alone.
  EXPECT_EQ(fileRequests[1].fileName, "/var/log/typed.txt");
}

TEST(PendingSettingsFileTest, TakesItsNameOnlyWhenPutInPlaceAndNeverReplacesAFile) {
  QTemporaryDir folder;
  const auto entries = [&] { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); };
  {
    // Leaving the block without putInPlace drops the pending file, and its destructor removes what
    // was written.
    wizard::PendingSettingsFile dropped(folder.path(), "a.dcs");
    sys::TextFile file = dropped.create();
    file.WriteLine("never placed");
    file.Close();
    // Until it is put in place the file has a dotted temporary name, so no half-written "a.dcs"
    // can be seen.
    EXPECT_EQ(entries().size(), 1);
    EXPECT_TRUE(entries()[0].startsWith('.'));
  }
  EXPECT_TRUE(entries().isEmpty());

  QFile existing(folder.filePath("a.dcs"));
  ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
  existing.write("kept");
  existing.close();
  {
    wizard::PendingSettingsFile pending(folder.path(), "a.dcs");
    sys::TextFile file = pending.create();
    file.WriteLine("new");
    file.Close();
    try {
      pending.putInPlace();
      ADD_FAILURE() << "replaced";
    } catch (const ado::Error& error) {
      // 0x80070050 is the Windows code for a file that already exists. The cast makes it the
      // negative 32-bit number that the error carries.
      EXPECT_EQ(error.Number(), static_cast<std::int32_t>(0x80070050));
    }
  }
  EXPECT_EQ(contentsOf(folder.filePath("a.dcs")), "kept");
  // The refused file has disappeared along with its object; only the older one remains.
  EXPECT_EQ(entries(), QStringList{"a.dcs"});

  wizard::PendingSettingsFile placed(folder.path(), "b.dcs");
  sys::TextFile file = placed.create();
  file.WriteLine("new");
  file.Close();
  placed.putInPlace();
  EXPECT_EQ(contentsOf(folder.filePath("b.dcs")), "new\r\n");
  // `placed` still exists here, so the temporary name was given up by putInPlace itself and not by
  // the destructor.
  EXPECT_EQ(entries(), (QStringList{"a.dcs", "b.dcs"}));
}

}  // namespace
}  // namespace wizardtest
