/*
 * Covers the way from a task to the two crontab lines that stand for it, and how Scheduler adds
 * and removes them. A TaskDefinition is checked and quoted into an entry; the crontab is then
 * listed, changed and written back through a command runner. RecordedCrontab supplies that runner
 * and keeps the contents and the commands for comparison. Quoted words and whole entries are also
 * handed to a real /bin/sh, because the shell's own reading decides whether the quoting is right.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/ado/Error.h"
#include "platform/system/Scheduler.h"
#include "tests/support/RecordedCrontab.h"

namespace {

using testsupport::RecordedCommand;
using testsupport::RecordedCrontab;

// The run-time error that `action` throws; none when it throws nothing.
template <typename Action>
std::optional<ado::Error> errorOf(Action action) {
  // Only ado::Error is caught; an exception of another type goes on to the test framework and
  // fails the test there.
  try {
    action();
  } catch (const ado::Error& error) {
    return error;
  }
  return std::nullopt;
}

// The words /bin/sh reads from `words`, each between < and >, one per line.
QString wordsAsShellReadsThem(const QString& words) {
  QProcess shell;
  // printf repeats its format for each argument, so one word gives one line: it's comes back as
  // <it's>. The words go into the script just as they are, since their quoting is what is under
  // test.
  shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), "printf '<%s>\\n' " + words});
  EXPECT_TRUE(shell.waitForFinished(10'000));
  EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
  return QString::fromUtf8(shell.readAllStandardOutput());
}

// A valid task that the tests copy and change in one place. The folder is both the working folder
// and TABLORA_HOME, so both appear in the entry.
sys::TaskDefinition nightly(const QString& folder = QStringLiteral("/home/ann/.local/share/Tablora")) {
  sys::TaskDefinition task;
  task.name = QStringLiteral("nightly");
  task.program = QStringLiteral("/usr/bin/tablora");
  task.arguments = {QStringLiteral("nightly.dcs")};
  task.workingFolder = folder;
  task.environment = {{QStringLiteral("TABLORA_HOME"), folder}};
  // A daily entry has room for minute and hour only: 23:05:41 becomes 5 23, and the date and the
  // seconds leave no trace.
  task.start = QDateTime(QDate(2024, 5, 17), QTime(23, 5, 41));
  return task;
}

// The parts are joined by &&, so the program does not start when cd fails. exec then puts the
// program in the place of the shell.
const QString NightlyEntry = QStringLiteral(
    "5 23 * * * cd '/home/ann/.local/share/Tablora' && export TABLORA_HOME='/home/ann/.local/share/Tablora' && "
    "exec '/usr/bin/tablora' 'nightly.dcs'");

TEST(SchedulerTest, QuotesEveryWordSoThatShReadsItBackAndCronSeesNoPercentSign) {
  // Each word holds something the shell could change: blanks, quotes, expansions, a comment sign,
  // or nothing at all, which vanishes unless quoted.
  const QStringList words = {
      "plain",      "two words", "it's", "100%", "a\\b",  "\\%",      "\\\\",    "$HOME",          "`id`",
      "\"quoted\"", "a;b&c",     "*",    "",     "~user", "x'%'\\'y", "Grüße €", "#not a comment", "-n",
  };
  QStringList quoted;
  for (const QString& word : words) quoted << sys::cronQuoted(word);
  const QString line = quoted.join(' ');
  // cron turns an unescaped % into a line break and treats a backslash before % (and, in some
  // versions, before a backslash) specially: none of that may appear.
  EXPECT_FALSE(line.contains('%'));
  // Looks at every backslash in turn. A doubled one fails here, because the first is followed by
  // neither a digit nor a single quote.
  for (qsizetype i = line.indexOf('\\'); i >= 0; i = line.indexOf('\\', i + 1)) {
    // Must hold before the next character is read: a backslash at the very end has none.
    ASSERT_LT(i + 1, line.size());
    EXPECT_TRUE(line[i + 1].isDigit() || line[i + 1] == '\'') << line.toStdString();
  }
  // Built in the form the shell helper prints, so the empty word has to appear as <>.
  QString expected;
  for (const QString& word : words) expected += '<' + word + ">\n";
  EXPECT_EQ(wordsAsShellReadsThem(line), expected);
}

TEST(SchedulerTest, AWordWithAControlCharacterIsRefused) {
  // The last word is U+0085, a control character beyond ASCII, so a check that stops at 0x7F is
  // not enough.
  for (const QString& word : {QStringLiteral("a\nb"), QStringLiteral("a\rb"), QStringLiteral("tab\there"),
                              QStringLiteral("bell\a"), QString(QChar(0x85))}) {
    const auto error = errorOf([&] { sys::cronQuoted(word); });
    ASSERT_TRUE(error.has_value()) << word.toStdString();
    EXPECT_EQ(error->Number(), 5);
  }
}

TEST(SchedulerTest, ATaskNameMustBeAFileNameOfTheDataFolder) {
  struct Case {
    QString name;
    bool usable;
  };
  // Refused are the empty name, a slash anywhere, a leading dot and control characters. A dot
  // further in, a backslash, a percent sign and a name of blanks alone are all usable.
  const std::vector<Case> cases = {
      {"nightly", true},
      {"my task", true},
      {"  ", true},
      {"v1.2", true},
      {"100% done", true},
      {"a\\b", true},
      {QString(100, 'x'), true},
      {"", false},
      {"a/b", false},
      {"/etc/passwd", false},
      {".hidden", false},
      {"..", false},
      {"new\nline", false},
      {"tab\t", false},
      {"del\x7f", false},
  };
  // taskNameProblem returns a value only when something is wrong, hence the negation.
  for (const Case& c : cases) EXPECT_EQ(!sys::taskNameProblem(c.name).has_value(), c.usable) << c.name.toStdString();
}

TEST(SchedulerTest, ATaskIsADailyEntryMarkedWithItsName) {
  // The marker starts with #, so cron skips it as a comment while Scheduler can find the task by
  // it.
  EXPECT_EQ(sys::Scheduler::markerFor("nightly"), "# Tablora task: nightly");
  EXPECT_EQ(sys::Scheduler::entryFor(nightly()), NightlyEntry);
}

TEST(SchedulerTest, RegisteringAddsTheTaskToTheCrontabAndKeepsWhatItHeld) {
  struct Case {
    const char* name;
    // No value means that the user has no crontab, an empty array that there is one with nothing
    // in it. Both must lead to the same result.
    std::optional<QByteArray> before;
    QByteArray after;
  };
  const QByteArray added = "# Tablora task: nightly\n" + NightlyEntry.toUtf8() + '\n';
  // In the last row the open line gets its line break first; otherwise the marker would run on
  // into the backup command.
  const std::vector<Case> cases = {
      {"no crontab yet", std::nullopt, added},
      {"an empty one", QByteArray(), added},
      {"other entries", "MAILTO=ann\n0 * * * * backup\n", "MAILTO=ann\n0 * * * * backup\n" + added},
      {"last line without its end", "0 * * * * backup", "0 * * * * backup\n" + added},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedCrontab crontab;
    crontab.contents = c.before;
    sys::Scheduler(crontab.runner()).registerTask(nightly());
    EXPECT_EQ(crontab.contents, c.after);
    // The crontab command, given its arguments as a list: no shell between.
    EXPECT_EQ(crontab.commands, (std::vector<RecordedCommand>{{"crontab", {"-l"}, {}}, {"crontab", {"-"}, c.after}}));
  }
}

// Other programs' lines are kept as bytes, whatever their encoding: a Latin-1 path, a lone
// invalid byte, a carriage return, a blank line.
TEST(SchedulerTest, RegisteringAndRemovingKeepEveryOtherLineByteForByte) {
  // \351 is é in Latin-1 but not valid UTF-8 where it stands, and neither are \xff and \xfe.
  // Decoding the lines to text and encoding them again would change these bytes.
  const QByteArray others = "MAILTO=ann\n0 3 * * * /home/u/caf\351/backup.sh\n\n# note \xff\xfe\r\n";
  RecordedCrontab crontab;
  crontab.contents = others;
  sys::Scheduler scheduler(crontab.runner());
  scheduler.registerTask(nightly());
  EXPECT_EQ(crontab.contents, others + "# Tablora task: nightly\n" + NightlyEntry.toUtf8() + '\n');
  scheduler.removeTask("nightly");
  // Removal takes out exactly what registration added, the line breaks included.
  EXPECT_EQ(crontab.contents, others);
  // A name beyond ASCII is found again to be taken out.
  sys::TaskDefinition named = nightly();
  named.name = QStringLiteral("Grüße");
  scheduler.registerTask(named);
  // The marker holds the name as UTF-8. The literal is split before e because e is a hex digit and
  // would be read as part of the escape.
  EXPECT_TRUE(
      crontab.contents->contains("# Tablora task: Gr\xc3\xbc\xc3\x9f"
                                 "e\n"));
  scheduler.removeTask(named.name);
  EXPECT_EQ(crontab.contents, others);
}

TEST(SchedulerTest, ATakenNameFailsWithTheFileExistsErrorAndChangesNothing) {
  RecordedCrontab crontab;
  // The line below the marker is not what nightly() would produce: the marker alone decides that
  // the name is taken.
  crontab.contents = "# Tablora task: nightly\n1 2 * * * something\n";
  const auto error = errorOf([&] { sys::Scheduler(crontab.runner()).registerTask(nightly()); });
  ASSERT_TRUE(error.has_value());
  // The number is above the largest std::int32_t, so the cast turns it into the negative value
  // that Number() returns.
  EXPECT_EQ(error->Number(), static_cast<std::int32_t>(0x80070050));
  EXPECT_EQ(crontab.commands.size(), 1u);  // listed, never written
  // Another name is free.
  sys::TaskDefinition other = nightly();
  // This name begins with the taken one, which must not make it count as taken.
  other.name = "nightly2";
  sys::Scheduler(crontab.runner()).registerTask(other);
  EXPECT_THAT(crontab.contents->toStdString(), testing::HasSubstr("# Tablora task: nightly2\n"));
}

TEST(SchedulerTest, AFailingCrontabCommandIsAnErrorWithWhatItSaid) {
  struct Case {
    const char* name;
    // A value here makes that command fail; without one it succeeds.
    std::optional<sys::CommandResult> listFailure;
    std::optional<sys::CommandResult> installFailure;
    const char* description;
  };
  // false and -1 stand for a command that never started, true and 1 for one that ran and failed.
  // The line break ending the error text must not reach the description.
  const std::vector<Case> cases = {
      {"not installed", sys::CommandResult{false, -1, {}, "No such file or directory"}, std::nullopt,
       "The crontab command cannot be run: No such file or directory"},
      {"not allowed", sys::CommandResult{true, 1, {}, "You (ann) are not allowed to use this program (crontab)\n"},
       std::nullopt, "The crontab cannot be read: You (ann) are not allowed to use this program (crontab)"},
      {"refused entry", std::nullopt, sys::CommandResult{true, 1, {}, "errors in crontab file, can't install.\n"},
       "The crontab cannot be written: errors in crontab file, can't install."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedCrontab crontab;
    crontab.listFailure = c.listFailure;
    crontab.installFailure = c.installFailure;
    const auto error = errorOf([&] { sys::Scheduler(crontab.runner()).registerTask(nightly()); });
    ASSERT_TRUE(error.has_value());
    // All three failures share this number, so only the description tells them apart.
    EXPECT_EQ(error->Number(), static_cast<std::int32_t>(0x80004005));
    EXPECT_EQ(error->Description(), c.description);
  }
}

TEST(SchedulerTest, ANameOrWordTheEntryCannotHoldIsRefusedBeforeTheCrontabIsRead) {
  // Three valid copies, each spoilt in one place: a path as the name, a line break in the program,
  // blanks in a variable's name. The refusal can then have no other cause.
  std::vector<sys::TaskDefinition> tasks(3, nightly());
  tasks[0].name = "../escape";
  tasks[1].program = "/usr/bin/tab\nlora";
  tasks[2].environment = {{"NOT A NAME", "x"}};
  for (const sys::TaskDefinition& task : tasks) {
    RecordedCrontab crontab;
    const auto error = errorOf([&] { sys::Scheduler(crontab.runner()).registerTask(task); });
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->Number(), 5);
    // Not even the listing has run, so the checks must come before the first command.
    EXPECT_TRUE(crontab.commands.empty());
  }
}

TEST(SchedulerTest, RemovingATaskTakesOutItsTwoLinesOnly) {
  RecordedCrontab crontab;
  // Another task follows directly, which shows that removal ends after the marker and the one line
  // below it.
  crontab.contents = "0 * * * * backup\n# Tablora task: nightly\n5 23 * * * run\n# Tablora task: weekly\n1 1 * * * w\n";
  sys::Scheduler scheduler(crontab.runner());
  scheduler.removeTask("nightly");
  EXPECT_EQ(crontab.contents, "0 * * * * backup\n# Tablora task: weekly\n1 1 * * * w\n");
  const std::size_t commands = crontab.commands.size();
  scheduler.removeTask("nightly");  // gone already: nothing is written
  // The one added command is the listing; without a match nothing is installed.
  EXPECT_EQ(crontab.commands.size(), commands + 1);
}

// What cron runs: the command of the entry, by /bin/sh. A stand-in program records its folder,
// arguments and environment, and waits while a file says so.
class ScheduledRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The quote, blanks, percent sign and backslash in the folder name take the quoting through cd
    // and export in a real shell.
    folder = QDir(root.path()).filePath("it's 100% \\ odd");
    ASSERT_TRUE(QDir().mkpath(folder));
    program = QDir(root.path()).filePath("stand-in");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // runs is a relative path, so the record lands in the task's folder only if cd worked. Each
    // run appends its folder, one line for each argument, and TABLORA_HOME.
    script.write(
        "#!/bin/sh\n"
        "{ pwd; printf '%s\\n' \"$@\"; echo \"$TABLORA_HOME\"; } >> runs\n");
    script.close();
    // Without the execute bit the entry's exec would fail.
    ASSERT_TRUE(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  QString command(const QString& name = QStringLiteral("nightly")) const {
    sys::TaskDefinition task = nightly(folder);
    task.name = name;
    task.program = program;
    task.arguments = {name + ".dcs", "second word"};
    const QString entry = sys::Scheduler::entryFor(task);
    // Cuts off the first five fields: 5 23 * * * cd ... leaves cd and all that follows, with its
    // blanks as they were.
    return entry.section(' ', 5);  // after minute, hour, day, month and weekday
  }

  void startRun(QProcess& run, const QString& name = QStringLiteral("nightly")) const {
    // Cron would pass on this same text, since the entry holds no percent sign for it to turn into
    // a line break.
    run.start("/bin/sh", {"-c", command(name)});
  }

  QByteArray runs() const {
    QFile file(QDir(folder).filePath("runs"));
    // Empty when the program never ran, so a comparison fails instead of the read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir root;
  QString folder;
  QString program;
};

TEST_F(ScheduledRunTest, RunsTheProgramInTheWorkingFolderWithItsArgumentsAndEnvironment) {
  QProcess run;
  startRun(run);
  ASSERT_TRUE(run.waitForFinished(10'000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  // The first folder line comes from pwd, the last from TABLORA_HOME.
  EXPECT_EQ(runs(), (folder + "\nnightly.dcs\nsecond word\n" + folder + "\n").toUtf8());
}

// Names that look like options to the programs of the entry.
TEST_F(ScheduledRunTest, ATaskNameBeginningWithADashRunsAsWell) {
  for (const QString name : {"-x", "-n", "--help", "-w1"}) {
    SCOPED_TRACE(name.toStdString());
    // The script appends, so the record of the previous name has to go first.
    QFile::remove(QDir(folder).filePath("runs"));
    QProcess run;
    startRun(run, name);
    ASSERT_TRUE(run.waitForFinished(10'000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    EXPECT_EQ(runs(), (folder + "\n" + name + ".dcs\nsecond word\n" + folder + "\n").toUtf8());
  }
}

}  // namespace
