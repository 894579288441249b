// Replaying a settings file in-process: what each line becomes, the log, and failed runs.
#include <gmock/gmock.h>

#include <QDir>

#include "tests/wizard/WizardFixture.h"
#include "wizard/Encryptor.h"

namespace wizardtest {
namespace {

using Lines = std::vector<QString>;

// What the scripted transfer was given.
struct Transfer {
  ServerKind srcKind;
  ServerKind destKind;
  engine::NameList tables;
};

class RunSettingsFileTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // A command line that is not empty makes this a batch run: a failure then ends the program
    // instead of showing a message. The in-wizard case below clears it again.
    ui::Program::instance().setCommandLine("run.dcs");
    // The casts to references throw std::bad_cast unless both databases are the fixture's scripted
    // ones. The single log line shows later whether the transfer could write through its host.
    script.transfer = [this](engine::DatabaseObject& src, engine::IDatabase& dest, const engine::NameList& tables) {
      auto& scripted = dynamic_cast<ScriptedDatabase&>(src);
      transfers.push_back({scripted.kind, dynamic_cast<ScriptedDatabase&>(dest).kind, tables});
      scripted.host().WriteLogLine("a line of the transfer");
    };
  }
  // The Program instance outlives the fixture, so the command line is emptied for whichever test
  // comes next.
  void TearDown() override {
    WizardTest::TearDown();
    ui::Program::instance().setCommandLine(QString());
  }

  QString logPath() const { return home.filePath("run.log"); }

  // A settings file of direction 1 that every case changes as it needs.
  Lines direction1() const {
    const wizard::Encryptor scrambler;
    return {"1",
            "sqlhost",
            "1433",
            "sa",
            scrambler.Encrypt("S3cret!"),
            "True",
            "Shop",
            "myhost",
            "3306",
            "root",
            scrambler.Encrypt("pw"),
            "",
            "shop_copy",
            "A:<:B:<:C",
            "True",
            "False",
            "2",
            "True",
            logPath()};
  }

  // Runs `lines` as the settings file, each line ended by CR LF.
  void run(const Lines& lines) {
    const QString path = home.filePath("run.dcs");
    {
      // The inner block closes the file, so all its bytes are on disk before the wizard's side
      // opens it.
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
      for (const QString& line : lines) file.write(line.toUtf8() + "\r\n");
    }
    // A second run in the same test uses the wizard that is already there. A test that wants a new
    // one resets it first.
    if (!wizard) load();
    sys::TextFile settings = sys::TextFile::openForReading(path);
    // Capturing covers the run alone and `standardError` is overwritten each time, so a case in a
    // loop sees its own text only.
    testing::internal::CaptureStderr();
    wizard->RunSettingsFile(settings);
    standardError = QString::fromStdString(testing::internal::GetCapturedStderr());
  }

  std::vector<Transfer> transfers;
  QString standardError;
};

TEST_F(RunSettingsFileTest, BuildsThePairFromTheLinesAndRunsTheTransfer) {
  run(direction1());
  ASSERT_EQ(transfers.size(), 1u);
  EXPECT_EQ(transfers[0].srcKind, ServerKind::MsSql);
  EXPECT_EQ(transfers[0].destKind, ServerKind::MySql);
  EXPECT_EQ(transfers[0].tables, names({"A", "B", "C"}));
  EXPECT_EQ(src().Server(), "sqlhost");
  EXPECT_EQ(src().PortNo(), 1433);
  EXPECT_EQ(src().UserId(), "sa");
  EXPECT_EQ(src().Password(), "S3cret!");
  EXPECT_TRUE(src().WinNTAuthentication());
  EXPECT_EQ(src().DbName(), "Shop");
  EXPECT_TRUE(src().ReplaceSpaceWithUnderscore());
  EXPECT_FALSE(src().CopyTableContent());
  EXPECT_EQ(src().ConvertMode(), engine::ConvertModeOverwrite);
  EXPECT_TRUE(src().ConvertRelationships());
  EXPECT_EQ(dest().Server(), "myhost");
  EXPECT_EQ(dest().PortNo(), 3306);
  EXPECT_EQ(dest().UserId(), "root");
  EXPECT_EQ(dest().Password(), "pw");
  EXPECT_EQ(dest().DbName(), "shop_copy");
  // The objects report to the wizard's sinks, and the run leaves its log open.
  EXPECT_NE(src().listener, nullptr);
  EXPECT_NE(dest().listener, nullptr);
  ASSERT_TRUE(wizard->tsLog.has_value());
  EXPECT_TRUE(wizard->tsLog->isOpen());
  EXPECT_FALSE(wizard->colTables.has_value());
  EXPECT_FALSE(ui::Program::instance().isEnding());
  EXPECT_EQ(standardError, "");
}

TEST_F(RunSettingsFileTest, WindowsAuthenticationLinesReachTheMsSqlSideOnly) {
  struct Case {
    const char* name;
    QString direction;
    QString line6;
    QString line12;
    bool msSqlWinAuth;
  };
  // A MySQL object fails any question about it: a run that asked would fail.
  const std::vector<Case> cases = {
      {"MS SQL source, MySQL line holding text", "1", "True", "garbage", true},
      {"MS SQL source, false", "1", "False", "", false},
      {"MS SQL source, empty line", "1", "", "", false},
      {"MySQL source holding text, MS SQL destination", "2", "True", "1", true},
      {"MS SQL destination, empty line", "2", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The wizard is kept between cases, so the transfer of the case before must go or the count
    // would be 2.
    transfers.clear();
    Lines lines = direction1();
    lines[0] = c.direction;
    lines[5] = c.line6;
    lines[11] = c.line12;
    run(lines);
    ASSERT_EQ(transfers.size(), 1u) << standardError.toStdString();
    // The MS SQL object is the source in direction 1 and the destination in direction 2.
    ScriptedDatabase& msSql = c.direction == "1" ? src() : dest();
    EXPECT_EQ(msSql.kind, ServerKind::MsSql);
    EXPECT_EQ(msSql.WinNTAuthentication(), c.msSqlWinAuth);
  }
}

TEST_F(RunSettingsFileTest, ReadsBooleansPortsModesAndTableListsInTheirSpellings) {
  struct Case {
    std::size_t line;  // index
    QString text;
    std::function<void(const ScriptedDatabase& src, const Transfer& transfer)> check;
  };
  // These helpers return checks that run long after the helper has ended, so each check keeps its
  // own copy of the expected value.
  const auto replace = [](bool expected) {
    return [expected](const ScriptedDatabase& src, const Transfer&) {
      EXPECT_EQ(src.ReplaceSpaceWithUnderscore(), expected);
    };
  };
  const auto port = [](std::uint16_t expected) {
    return [expected](const ScriptedDatabase& src, const Transfer&) { EXPECT_EQ(src.PortNo(), expected); };
  };
  const auto mode = [](std::int16_t expected) {
    return [expected](const ScriptedDatabase& src, const Transfer&) { EXPECT_EQ(src.ConvertMode(), expected); };
  };
  const auto tables = [](const engine::NameList& expected) {
    return [expected](const ScriptedDatabase&, const Transfer& transfer) { EXPECT_EQ(transfer.tables, expected); };
  };
  // Booleans are words in any case or numbers, where all but zero is true, so "2.5" is true and
  // "0.0" false. Ports round a half to the even neighbour: 1433.5 gives 1434, but 1432.5 gives
  // 1432. Blanks around words and numbers are dropped, while those in table names stay. An empty
  // table line means no table at all, not one with an empty name; a trailing separator does add an
  // empty name.
  const std::vector<Case> cases = {
      {14, "True", replace(true)},
      {14, "TRUE", replace(true)},
      {14, "true", replace(true)},
      {14, "False", replace(false)},
      {14, "fALSE", replace(false)},
      {14, "0", replace(false)},
      {14, "1", replace(true)},
      {14, "-1", replace(true)},
      {14, "2.5", replace(true)},
      {14, "0.0", replace(false)},
      {14, " True ", replace(true)},
      {2, "1433", port(1433)},
      {2, "65535", port(65535)},
      {2, "0", port(0)},
      {2, "1433.5", port(1434)},
      {2, "1432.5", port(1432)},
      {2, " 3306 ", port(3306)},
      {16, "1", mode(1)},
      {16, "2", mode(2)},
      {16, " 2.0 ", mode(2)},
      {13, "", tables({})},
      {13, "one", tables({"one"})},
      {13, "b:<:a", tables({"b", "a"})},
      {13, "a:<:", tables({"a", ""})},
      {13, ":<:", tables({"", ""})},
      {13, "a:<b", tables({"a:<b"})},
      {13, "a :<: b", tables({"a ", " b"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("line " + std::to_string(c.line + 1) + ": \"" + c.text.toStdString() + '"');
    transfers.clear();
    Lines lines = direction1();
    lines[c.line] = c.text;
    run(lines);
    ASSERT_EQ(transfers.size(), 1u) << standardError.toStdString();
    c.check(src(), transfers[0]);
  }
}

// The run takes its 19 lines and stops, so surplus lines cannot make it fail.
TEST_F(RunSettingsFileTest, LinesAfterTheNineteenthAreNotRead) {
  Lines lines = direction1();
  lines.push_back("not a line of the file");
  lines.push_back("x");
  run(lines);
  EXPECT_EQ(transfers.size(), 1u);
  EXPECT_EQ(standardError, "");
}

TEST_F(RunSettingsFileTest, AppendsToAnExistingLogAndCreatesAMissingOne) {
  run(direction1());
  // Read while the run's log is still open: a line has to reach the file as soon as it is written,
  // not when the log closes.
  EXPECT_EQ(contentsOf(logPath()), "a line of the transfer\r\n");
  // Nobody else reads it.
  EXPECT_EQ(QFile::permissions(logPath()), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
  // Destroying the wizard gives up the log it held open; `run` then loads a new wizard, which
  // finds the file already there.
  wizard.reset();
  run(direction1());
  EXPECT_EQ(contentsOf(logPath()), "a line of the transfer\r\na line of the transfer\r\n");
}

TEST_F(RunSettingsFileTest, AFailedBatchRunWritesWhyToTheLogAndStandardErrorAndEndsTheProgram) {
  struct Case {
    const char* name;
    std::size_t line;
    QString text;
    QString failure;  // the line written
  };
  const QString unknown = QStringLiteral("conversion failed! unkown error ");
  const QString refusedMode = QStringLiteral(
      "5 - Invalid procedure call or argument: the convert mode is 1 or 2 (line 17 of the settings file)");
  // Ports and modes differ: a port is rounded, but mode 1.5 is refused although rounding would
  // make it a valid 2. Mode 32768 gets the same refusal and no overflow error, whereas the ports
  // 65536 and -1 overflow. The direction is compared as plain text, so " 1" is unknown even though
  // numbers elsewhere may have blanks around them.
  const std::vector<Case> cases = {
      {"port not a number", 2, "abc", unknown + "13 - Type mismatch (line 3 of the settings file)"},
      {"port above 65535", 8, "65536", unknown + "6 - Overflow (line 9 of the settings file)"},
      {"negative port", 2, "-1", unknown + "6 - Overflow (line 3 of the settings file)"},
      {"mode not a number", 16, "merge", unknown + "13 - Type mismatch (line 17 of the settings file)"},
      {"mode 7", 16, "7", unknown + refusedMode},
      {"mode 1.5", 16, "1.5", unknown + refusedMode},
      {"mode 0", 16, "0", unknown + refusedMode},
      {"mode beyond 16 bits", 16, "32768", unknown + refusedMode},
      {"boolean word", 15, "yes", unknown + "13 - Type mismatch (line 16 of the settings file)"},
      {"authentication word", 5, "maybe", unknown + "13 - Type mismatch (line 6 of the settings file)"},
      {"direction 3", 0, "3", "Conversion Failed - unexpected conversion direction value."},
      {"direction with a blank", 0, " 1", "Conversion Failed - unexpected conversion direction value."},
      {"empty direction", 0, "", "Conversion Failed - unexpected conversion direction value."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is opened for appending, so the line of the case before would otherwise still be in
    // it.
    QFile::remove(logPath());
    // Set to zero so that the count checked at the end of the loop belongs to this case.
    script.objectsCreated = 0;
    Lines lines = direction1();
    lines[c.line] = c.text;
    run(lines);
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(contentsOf(logPath()), (c.failure + "\r\n").toUtf8());
    EXPECT_EQ(standardError, "Tablora: " + c.failure + "\n");
    EXPECT_TRUE(ui::Program::instance().isEnding());
    EXPECT_EQ(ui::Program::instance().exitCode(), 1);
    // An unknown direction is noticed before either database object is made; the other failures
    // may come later.
    if (c.line == 0) {
      EXPECT_EQ(script.objectsCreated, 0);
    }
  }
}

// As long as no log is open there is only standard error to report to. The run still counts as
// failed and ends the program, and it must not leave a file under some shortened or altered name.
TEST_F(RunSettingsFileTest, AFailureBeforeTheLogIsOpenGoesToStandardErrorOnly) {
  struct Case {
    const char* name;
    Lines lines;
    QString failure;
  };
  Lines eighteen = direction1();
  // Takes the log path away, leaving a file of 18 lines.
  eighteen.pop_back();
  Lines logInMissingFolder = direction1();
  logInMissingFolder[18] = home.filePath("no/such/folder/run.log");
  const QString controlInPath = QStringLiteral(
      "Tablora: conversion failed! unkown error 52 - Bad file name or number: the log's path holds a control "
      "character (line 19 of the settings file)\n");
  Lines nulInPath = direction1();
  nulInPath[18] = home.filePath("run.log") + QChar(0) + ".old";
  Lines escapeInPath = direction1();
  // ESC followed by "[2J" clears a terminal's screen. The expected message names the kind of
  // character and leaves the path out.
  escapeInPath[18] = home.filePath("run\x1B[2J.log");
  const std::vector<Case> cases = {
      {"eighteen lines", eighteen,
       "Tablora: conversion failed! unkown error 62 - Input past end of file: the settings file ends before line 19\n"},
      {"log in a missing folder", logInMissingFolder,
       QStringLiteral("Tablora: conversion failed! unkown error 76 - Path not found: the log file \"%1\"\n")
           .arg(logInMissingFolder[18])},
      // A NUL would end the name early, at run.log.
      {"NUL in the log's path", nulInPath, controlInPath},
      {"escape in the log's path", escapeInPath, controlInPath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.lines);
    EXPECT_TRUE(transfers.empty());
    EXPECT_EQ(contentsOf(logPath()), "<missing>");
    EXPECT_EQ(standardError, c.failure);
    EXPECT_TRUE(ui::Program::instance().isEnding());
    // The settings file that `run` wrote is the only one left in the folder, so a file created
    // under any other name would show up here.
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{"run.dcs"}) << "no file was written";
  }
}

// A full disk: every line meant for the log reaches standard error instead, and the run goes on.
TEST_F(RunSettingsFileTest, ALogThatCannotTakeItsLinesHidesNothing) {
  // This Linux device can be opened like a file, but each write to it fails for lack of space.
  // That way the log opens normally and fails only at its first line.
  if (!QFileInfo::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  Lines lines = direction1();
  lines[18] = "/dev/full";
  run(lines);
  ASSERT_EQ(transfers.size(), 1u);
  const QString refused = "Tablora: the log cannot be written: Disk full\n";
  // The refusal comes first, then the line that the log did not take.
  EXPECT_THAT(standardError.toStdString(), testing::HasSubstr((refused + "a line of the transfer\n").toStdString()));
  EXPECT_FALSE(ui::Program::instance().isEnding());

  // In a failed run the order is the other way round: the reason is already on standard error when
  // the attempt to log it is refused, so the refusal follows it.
  lines[2] = "abc";
  run(lines);
  const QString failure = "conversion failed! unkown error 13 - Type mismatch (line 3 of the settings file)";
  EXPECT_THAT(standardError.toStdString(), testing::HasSubstr(("Tablora: " + failure + "\n" + refused).toStdString()));
  EXPECT_TRUE(ui::Program::instance().isEnding());
}

// The same bad port as in a batch run, but without a command line: the error becomes one message
// box, standard error stays empty and the program does not end.
TEST_F(RunSettingsFileTest, InTheWizardAFailedRunIsShownAndTheProgramGoesOn) {
  ui::Program::instance().setCommandLine(QString());
  Lines lines = direction1();
  lines[2] = "abc";
  run(lines);
  EXPECT_TRUE(transfers.empty());
  EXPECT_EQ(presenter.prompts(), QStringList{"Unknown error no. 13 - Type mismatch (line 3 of the settings file)"});
  EXPECT_EQ(presenter.requests()[0].buttons, 16);
  EXPECT_FALSE(ui::Program::instance().isEnding());
  EXPECT_EQ(standardError, "");
}

}  // namespace
}  // namespace wizardtest
