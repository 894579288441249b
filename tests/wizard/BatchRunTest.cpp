// Batch runs from end to end: settings files written as the scheduling dialog writes them, replayed
// against the test run's MariaDB server and the recorded SQL Server, checked by their logs, exit
// statuses and what the destination received. The recorded server lives in this process, so runs
// that need it go through RunBatch here; the program itself runs where MariaDB alone will do.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "engine/mssql_to_mysql/MsSqlDatabase.h"
#include "engine/mysql_to_mssql/MySqlDatabase.h"
#include "platform/ado/Provider.h"
#include "platform/odbc/Backends.h"
#include "platform/system/RunLock.h"
#include "platform/ui/Program.h"
#include "tests/support/MariaDb.h"
#include "tests/support/RecordedSqlServer.h"
#include "tests/support/TestHost.h"
#include "tests/wizard/ProgramRun.h"
#include "wizard/BatchRun.h"
#include "wizard/frmWizard.h"
#include "wizard/modDeclare.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::MatchesRegex;
using testsupport::mariaDb;
using testsupport::RecordedSqlServer;
using testsupport::ScratchDatabase;
using wizard::DirectionMsSqlToMySql;
using wizard::DirectionMySqlToMsSql;

const char* const Banner = "############### Tablora \\(New Conversion\\) #############";
const char* const Started = "Conversion started at: .+";
const char* const Ended = "Conversion ended at: .+";
const char* const ClosingBanner = "######################### End OF Conversion #############################";

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The lines of a log, without their CR LF ends (each is checked to have one).
std::vector<std::string> logLines(const QString& path) {
  const QByteArray bytes = contentsOf(path);
  EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << bytes.toStdString();
  std::vector<std::string> lines;
  for (const QByteArray& line : bytes.split('\n')) {
    if (line.isEmpty()) continue;
    EXPECT_TRUE(line.endsWith('\r')) << line.toStdString();
    lines.push_back(line.chopped(1).toStdString());
  }
  return lines;
}

// An object of a settings file on the test run's MariaDB server, database `name`.
void onMariaDb(engine::IDatabase& db, const std::string& name) {
  db.setServer(mariaDb().host);
  db.setPortNo(static_cast<std::uint16_t>(mariaDb().port));
  db.setUserId(mariaDb().user);
  db.setPassword(mariaDb().password);
  db.setDbName(name);
}

// An object of a settings file on the recorded SQL Server's login, database `name`.
void onRecordedServer(engine::IDatabase& db, const std::string& name) {
  db.setServer("localhost");
  db.setPortNo(1433);
  db.setUserId("sa");
  db.setDbName(name);
}

// What a batch run reads: the user's data folder of its own, a command line naming a settings file.
class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (ui::Program::instance().isEnding()) GTEST_SKIP() << "the program has ended: run this test on its own";
    savedHome = qgetenv("TABLORA_HOME");
    qputenv("TABLORA_HOME", home.path().toUtf8());
    savedFolder = QDir::currentPath();
  }
  void TearDown() override {
    ui::Program::instance().setCommandLine(QString());
    qputenv("TABLORA_HOME", savedHome);
    QDir::setCurrent(savedFolder);
  }

  QString logPath() const { return home.filePath("logs/run.txt"); }

  // Writes `name` into the data folder as the scheduling dialog does.
  void writeSettings(const QString& name, wizard::Direction direction, const engine::IDatabase& src,
                     const engine::IDatabase& dest, const engine::NameList& tables, const QString& log = {}) const {
    sys::TextFile file = sys::TextFile::createReplacing(home.filePath(name));
    wizard::WriteSettingsFile(file, direction, src, dest, tables, log.isEmpty() ? logPath() : log);
    file.Close();
  }

  // Runs `tablora name` in this process, as main does; returns its exit status.
  int runHere(const QString& name, wizard::WizardServices services = {}) {
    ui::Program::instance().setCommandLine(name);
    wizard::frmWizard wizard(std::move(services));
    wizard.Form_Load();
    testing::internal::CaptureStderr();
    const int status = wizard::RunBatch(wizard, name);
    standardError = QString::fromStdString(testing::internal::GetCapturedStderr());
    return status;
  }

  // Runs the program itself; returns its exit status.
  int runProgram(const QString& name, const QProcessEnvironment& changes = {}) {
    const wizardtest::ProgramRun run = wizardtest::runProgram(home.path(), name, changes);
    standardError = run.standardError;
    return run.exitCode;
  }

  void prepareLogFolder() const { ASSERT_TRUE(QDir(home.path()).mkpath("logs")); }

  QTemporaryDir home;
  QByteArray savedHome;
  QString savedFolder;
  QString standardError;
  testsupport::TestHost host;  // for the objects that describe a settings file
};

// ----- Through the recorded SQL Server, in this process -----

class RecordedServerBatchRunTest : public BatchRunTest {
 protected:
  RecordedSqlServer server;
  ado::provider::ScopedProvider useRecorded{"SQLOLEDB.1", server.provider()};
  ado::provider::ScopedProvider useMariaDb{"MySql ODBC 3.51 Driver", odbc::makeMySqlProvider({})};

  // A settings file copying `tables` with their rows from `shop` into the recorded "Target".
  void writeMariaDbToRecorded(const QString& name, const ScratchDatabase& shop, const engine::NameList& tables,
                              const QString& log = {}) {
    server.database("Target");
    engine::MySqlDatabase src(host);
    onMariaDb(src, shop.name());
    src.setCopyTableContent(true);
    engine::MsSqlDatabase dest(host);
    onRecordedServer(dest, "Target");
    writeSettings(name, DirectionMySqlToMsSql, src, dest, tables, log);
    prepareLogFolder();
  }
};

TEST_F(RecordedServerBatchRunTest, MariaDbToTheRecordedServerAppendsItsRunToAnExistingLog) {
  ScratchDatabase shop("batch",
                       "create table customers (id int primary key, name varchar(40));"
                       "insert into customers values (1, 'Ann'), (2, 'Bob');"
                       "create table orders (id int primary key, customer int, total decimal(8,2));"
                       "insert into orders values (10, 1, 12.50)");
  writeMariaDbToRecorded("nightly.dcs", shop, {"customers", "orders"});
  {
    QFile log(logPath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    log.write("an earlier run\r\n");
  }

  EXPECT_EQ(runHere("nightly.dcs"), 0) << standardError.toStdString();
  EXPECT_EQ(standardError, "");
  EXPECT_THAT(
      logLines(logPath()),
      ElementsAre("an earlier run", MatchesRegex(Banner), MatchesRegex(Started), "Converting table 'customers' ..... ",
                  "Done!", "Converting table 'orders' ..... ", "Done!", MatchesRegex(Ended), ClosingBanner));
  const auto& customers = server.table("Target", "customers").rows;
  ASSERT_EQ(customers.size(), 2u);
  EXPECT_EQ(customers[0][1].toText(), "Ann");
  EXPECT_EQ(customers[1][1].toText(), "Bob");
  ASSERT_EQ(server.table("Target", "orders").rows.size(), 1u);
  EXPECT_EQ(server.table("Target", "orders").rows[0][2].toText(), "12.50");
}

TEST_F(RecordedServerBatchRunTest, TheRecordedServerToMariaDbCreatesAMissingLog) {
  server.database("Shop")
      .table("customers")
      .column("id", "int not null")
      .column("name", "nvarchar(40)")
      .primaryKey("PK_customers", {"id"})
      .row({1, "Ann"})
      .row({2, "Grüße"});
  ScratchDatabase target("batchdst");
  engine::MsSqlDatabase src(host);
  onRecordedServer(src, "Shop");
  src.setCopyTableContent(true);
  src.setConvertMode(engine::ConvertModeOverwrite);
  engine::MySqlDatabase dest(host);
  onMariaDb(dest, target.name());
  writeSettings("to-mariadb.dcs", DirectionMsSqlToMySql, src, dest, {"customers"});
  prepareLogFolder();

  EXPECT_EQ(runHere("to-mariadb.dcs"), 0) << standardError.toStdString();
  EXPECT_EQ(standardError, "");
  EXPECT_THAT(logLines(logPath()),
              ElementsAre(MatchesRegex(Banner), MatchesRegex(Started), "Converting table 'customers' ..... ", "Done!",
                          MatchesRegex(Ended), ClosingBanner));
  EXPECT_EQ(target.run("select id, name from customers order by id"), "1\tAnn\n2\tGrüße\n");
}

TEST_F(RecordedServerBatchRunTest, ATableThatFailsMakesTheRunFail) {
  ScratchDatabase shop("batch", "create table customers (id int primary key); insert into customers values (1)");
  writeMariaDbToRecorded("partly.dcs", shop, {"missing", "customers"});

  EXPECT_EQ(runHere("partly.dcs"), 1);
  EXPECT_THAT(standardError.toStdString(), HasSubstr("ended with 1 failed table(s) and 1 reported error(s)"));
  const std::vector<std::string> lines = logLines(logPath());
  EXPECT_THAT(lines, testing::Contains("Done!"));
  EXPECT_THAT(lines, testing::Contains(MatchesRegex("Table missing does not exist .* - MS SQL Server")));
  EXPECT_EQ(server.table("Target", "customers").rows.size(), 1u);
}

// A full disk: the rows arrive, but a run whose log lost lines is not a whole run.
TEST_F(RecordedServerBatchRunTest, ARunWhoseLogCannotBeWrittenFails) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ScratchDatabase shop("batch", "create table customers (id int primary key); insert into customers values (1)");
  writeMariaDbToRecorded("full.dcs", shop, {"customers"}, "/dev/full");

  EXPECT_EQ(runHere("full.dcs"), 1);
  EXPECT_THAT(standardError.toStdString(), HasSubstr("Tablora: the log cannot be written: Disk full\n"));
  EXPECT_THAT(standardError.toStdString(),
              testing::EndsWith("Tablora: the conversion of \"" + home.filePath("full.dcs").toStdString() +
                                "\" is not whole: its log did not take every line.\n"));
  EXPECT_EQ(server.table("Target", "customers").rows.size(), 1u);
}

// A transfer that only shows a box, as the engine may in a batch run.
class ShowingTransfer final : public engine::DatabaseObject {
 public:
  using DatabaseObject::DatabaseObject;
  std::optional<ado::Connection> OpenConnection(bool) override { return std::nullopt; }
  std::optional<engine::NameList> GetDatabases() override { return std::nullopt; }
  bool CreateDatabase(const std::string&) override { return false; }
  std::optional<engine::NameList> GetTablesFromDatabase() override { return std::nullopt; }
  void TransferToDest(engine::IDatabase&, const engine::NameList&) override {
    host().ShowMessage("A notice of the transfer", 64, "");
  }
};

TEST_F(BatchRunTest, AMessageBoxOfABatchRunGoesToTheLogAndStandardError) {
  engine::MsSqlDatabase src(host);
  engine::MySqlDatabase dest(host);
  writeSettings("notice.dcs", DirectionMsSqlToMySql, src, dest, {"customers"});
  prepareLogFolder();
  wizard::WizardServices services;
  services.createDatabase = [](wizard::ServerKind, engine::Host& wizardHost) {
    return std::make_unique<ShowingTransfer>(wizardHost);
  };
  EXPECT_EQ(runHere("notice.dcs", services), 1);
  EXPECT_THAT(logLines(logPath()), ElementsAre("A notice of the transfer - Tablora"));
  EXPECT_THAT(standardError.toStdString(), testing::StartsWith("Tablora: A notice of the transfer\n"));
}

// ----- The program itself -----

TEST_F(BatchRunTest, AMissingSettingsFileIsToldOnStandardError) {
  // The data folder named as it is, and relative to the folder the run starts in.
  for (const QString& named : {home.path(), QDir(QDir::tempPath()).relativeFilePath(home.path())}) {
    SCOPED_TRACE(named.toStdString());
    QProcessEnvironment dataFolder;
    dataFolder.insert("TABLORA_HOME", named);
    EXPECT_EQ(runProgram("nothere.dcs", dataFolder), 1);
    EXPECT_EQ(standardError, "Tablora: the conversion settings file \"" + home.filePath("nothere.dcs") +
                                 "\" cannot be opened: File not found (error 53)\n");
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{});
  }
}

TEST_F(BatchRunTest, AConnectionThatCannotBeOpenedIsLoggedAndFailsTheRun) {
  ScratchDatabase shop("batch", "create table customers (id int primary key)");
  engine::MySqlDatabase src(host);
  onMariaDb(src, shop.name());
  src.setPassword("not the password");
  engine::MsSqlDatabase dest(host);
  onRecordedServer(dest, "Target");
  writeSettings("denied.dcs", DirectionMySqlToMsSql, src, dest, {"customers"});
  prepareLogFolder();

  EXPECT_EQ(runProgram("denied.dcs"), 1);
  EXPECT_THAT(logLines(logPath()),
              ElementsAre(MatchesRegex(Banner), MatchesRegex(Started), testing::StartsWith("Conversion Failed! ")));
  // The password is in no message.
  EXPECT_THAT(contentsOf(logPath()).toStdString(), testing::Not(HasSubstr("not the password")));
  EXPECT_EQ(standardError,
            "Tablora: Conversion Failed! Access denied while trying to connect to MySQL server\n"
            "Tablora: the conversion of \"" +
                home.filePath("denied.dcs") + "\" did not run to its end; its log tells more.\n");
}

// Values of the settings file and the server's texts reach the terminal and the log with their
// control characters shown, not obeyed.
TEST_F(BatchRunTest, ControlCharactersOfAValueAreShownEscaped) {
  engine::MySqlDatabase src(host);
  onMariaDb(src, "shop\x1B[2J\x07");
  engine::MsSqlDatabase dest(host);
  onRecordedServer(dest, "Target");
  writeSettings("escape.dcs", DirectionMySqlToMsSql, src, dest, {"customers"});
  prepareLogFolder();

  EXPECT_EQ(runProgram("escape.dcs"), 1);
  const std::string missing = "Conversion Failed! Database shop\\x1B[2J\\x07 does not exist in MySQL Server.";
  EXPECT_THAT(logLines(logPath()), testing::Contains(testing::StartsWith(missing)));
  EXPECT_THAT(standardError.toStdString(), HasSubstr("Tablora: " + missing));
  EXPECT_FALSE(contentsOf(logPath()).contains('\x1B'));
  EXPECT_FALSE(standardError.contains(QChar(0x1B)));
}

// One run at a time of one settings file, whether started by hand, by a new crontab entry or by an
// older one that holds its NAME.lock with flock around the program.
TEST_F(BatchRunTest, ARunThatFindsThePreviousOneStillGoingSaysSoAndDoesNotStart) {
  engine::MsSqlDatabase src(host);
  engine::MySqlDatabase dest(host);
  writeSettings("held.dcs", DirectionMsSqlToMySql, src, dest, {"customers"});
  QByteArray bytes = contentsOf(home.filePath("held.dcs"));
  bytes[0] = '3';  // a run that starts ends at once, with a line of its own
  {
    QFile file(home.filePath("held.dcs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  prepareLogFolder();
  const std::string started = "Conversion Failed - unexpected conversion direction value.";
  const std::string skipped =
      "Conversion not started: the previous run of \"" + home.filePath("held.dcs").toStdString() + "\" is still going.";
  {
    const auto previous = sys::RunLock::tryTake(home.filePath("held.dcs"));
    ASSERT_TRUE(previous.has_value());
    EXPECT_EQ(runProgram("held.dcs"), 1);
    EXPECT_EQ(standardError.toStdString(), "Tablora: " + skipped + "\n");
    EXPECT_THAT(logLines(logPath()), ElementsAre(skipped));
  }
  EXPECT_EQ(runProgram("held.dcs"), 1);
  EXPECT_THAT(logLines(logPath()), ElementsAre(skipped, started));

  QProcess older;
  older.setWorkingDirectory(home.path());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TABLORA_HOME", home.path());
  older.setProcessEnvironment(environment);
  older.start("flock", {"-n", "--", "held.lock", QCoreApplication::applicationDirPath() + "/tablora", "held.dcs"});
  ASSERT_TRUE(older.waitForFinished(120'000));
  EXPECT_EQ(older.exitCode(), 1);
  EXPECT_THAT(logLines(logPath()), ElementsAre(skipped, started, started)) << "the entry's own lock is no obstacle";
}

TEST_F(BatchRunTest, ABadDirectionLineIsLoggedAndNeedsNoDisplay) {
  engine::MsSqlDatabase src(host);
  engine::MySqlDatabase dest(host);
  writeSettings("bad.dcs", DirectionMsSqlToMySql, src, dest, {"customers"});
  QByteArray bytes = contentsOf(home.filePath("bad.dcs"));
  bytes[0] = '3';
  {
    QFile file(home.filePath("bad.dcs"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
  }
  prepareLogFolder();
  // A display is asked for, and there is none: a batch run uses none.
  QProcessEnvironment noDisplay;
  noDisplay.insert("QT_QPA_PLATFORM", "xcb");
  noDisplay.insert("DISPLAY", "");
  EXPECT_EQ(runProgram("bad.dcs", noDisplay), 1);
  EXPECT_THAT(logLines(logPath()), ElementsAre("Conversion Failed - unexpected conversion direction value."));
  EXPECT_EQ(standardError, "Tablora: Conversion Failed - unexpected conversion direction value.\n");
}

}  // namespace
