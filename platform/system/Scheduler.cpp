/*
 * Keeps daily tasks in the user's crontab by reading its lines, changing the list and writing the
 * whole back. A task is found again by its marker line, compared as a whole, with the entry
 * expected right below it. Both crontab calls go through runner_, which is runCommand unless the
 * constructor is given another. Failures of the command and unusable names or words end up as
 * ado::Error.
 */
#include "platform/system/Scheduler.h"

#include <QProcess>
#include <QRegularExpression>

#include "platform/ado/Error.h"

namespace sys {

namespace {

const std::string ErrorSource = "Tablora";
constexpr std::int32_t InvalidArgument = 5;
const QString MarkerPrefix = QStringLiteral("# Tablora task: ");
const QString Crontab = QStringLiteral("crontab");

constexpr int StartTimeout = 10'000;  // ms
// The start and the run are waited for separately, so a call can last about 70 s before the
// program is killed.
constexpr int RunTimeout = 60'000;

[[noreturn]] void fail(std::int32_t number, const QString& description) {
  throw ado::Error(number, ErrorSource, description.toStdString());
}

bool isControl(QChar ch) {
  return ch.category() == QChar::Other_Control;
}

QString trimmedText(const QByteArray& bytes) {
  return QString::fromUtf8(bytes).trimmed();
}

// A character that neither cron nor the shell may see as itself, written by the shell's printf
// from its octal code.
QString printed(const char* octal) {
  // Leaves the single quotes, adds a double-quoted command substitution and enters them again: 045
  // gives '"$(printf '\045')"'. The double quotes keep the shell from splitting the result.
  return QStringLiteral("'\"$(printf '\\%1')\"'").arg(QLatin1String(octal));
}

}  // namespace

// Failures come back in the result instead of being thrown: started stays false when the program
// cannot be run, and exitCode stays -1 after a timeout.
CommandResult runCommand(const QString& program, const QStringList& arguments, const QByteArray& input) {
  QProcess process;
  // Messages in the C locale, so callers can tell them apart.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
  process.setProcessEnvironment(environment);
  process.start(program, arguments);
  CommandResult result;
  if (!process.waitForStarted(StartTimeout)) {
    result.errorOutput = process.errorString().toUtf8();
    return result;
  }
  result.started = true;
  if (!input.isEmpty()) process.write(input);
  // Without this a program that reads its input to the end, as "crontab -" does, would wait until
  // the timeout.
  process.closeWriteChannel();
  if (!process.waitForFinished(RunTimeout)) {
    process.kill();
    process.waitForFinished();
    result.errorOutput = "did not end in time";
    return result;
  }
  // A crash gives -1, so callers that test for 0 see it as a failure.
  result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  result.output = process.readAllStandardOutput();
  result.errorOutput = process.readAllStandardError();
  return result;
}

std::optional<QString> taskNameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("a task name cannot be empty");
  if (name.contains('/')) return QStringLiteral("a task name cannot hold \"/\"");
  if (name.startsWith('.')) return QStringLiteral("a task name cannot begin with \".\"");
  // A line break in the name would split the marker and leave its rest as a crontab line of its
  // own.
  if (std::any_of(name.begin(), name.end(), isControl))
    return QStringLiteral("a task name cannot hold control characters");
  return std::nullopt;
}

QString cronQuoted(const QString& word) {
  QString quoted = QStringLiteral("'");
  for (const QChar ch : word) {
    if (isControl(ch)) fail(InvalidArgument, QStringLiteral("A scheduled command cannot hold control characters."));
    // Nothing can be escaped inside single quotes, so the quote is written outside them: it's
    // becomes 'it'\''s'.
    if (ch == '\'')
      quoted += QStringLiteral("'\\''");
    else if (ch == '%')
      quoted += printed("045");
    else if (ch == '\\')
      quoted += printed("134");
    else
      quoted += ch;
  }
  return quoted + '\'';
}

Scheduler::Scheduler(CommandRunner runner) : runner_(std::move(runner)) {}

QString Scheduler::markerFor(const QString& name) {
  return MarkerPrefix + name;
}

// A task at 07:30 gives a line such as: 30 7 * * * cd '/data' && export A='1' && exec '/bin/x'
// 'y'. The && chain keeps the program from running when the folder cannot be entered.
QString Scheduler::entryFor(const TaskDefinition& task) {
  if (const auto problem = taskNameProblem(task.name))
    fail(InvalidArgument, "The task name cannot be used: " + *problem);
  QStringList words = {QStringLiteral("cd"), cronQuoted(task.workingFolder), QStringLiteral("&&")};
  if (!task.environment.empty()) {
    static const QRegularExpression variableName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    words << QStringLiteral("export");
    for (const auto& [name, value] : task.environment) {
      // The name stands unquoted in the entry, unlike its value, so it is checked instead.
      if (!variableName.match(name).hasMatch()) fail(InvalidArgument, "Not a variable name: " + name);
      words << name + '=' + cronQuoted(value);
    }
    words << QStringLiteral("&&");
  }
  // The program keeps two runs of one settings file apart itself, and says so when it skips one.
  words << QStringLiteral("exec") << cronQuoted(task.program);
  for (const QString& argument : task.arguments) words << cronQuoted(argument);
  const QTime at = task.start.time();
  return QStringLiteral("%1 %2 * * * ").arg(at.minute()).arg(at.hour()) + words.join(' ');
}

void Scheduler::registerTask(const TaskDefinition& task) {
  // Built first, so a bad name or word fails before the crontab is read or changed.
  const QByteArray entry = entryFor(task).toUtf8();
  const QByteArray marker = markerFor(task.name).toUtf8();
  QList<QByteArray> lines = readCrontab();
  if (lines.contains(marker)) fail(ado::errc::FileExists, "A task named \"" + task.name + "\" exists already.");
  lines << marker << entry;
  writeCrontab(lines);
}

void Scheduler::removeTask(const QString& name) {
  QList<QByteArray> lines = readCrontab();
  const qsizetype marker = lines.indexOf(markerFor(name).toUtf8());
  if (marker < 0) return;
  // The line below goes too unless it is a comment: if the entry was deleted by hand and another
  // task's marker follows, that marker stays.
  const bool entryFollows = marker + 1 < lines.size() && !lines[marker + 1].startsWith('#');
  lines.remove(marker, entryFollows ? 2 : 1);
  writeCrontab(lines);
}

QList<QByteArray> Scheduler::readCrontab() const {
  const CommandResult listed = runner_(Crontab, {QStringLiteral("-l")}, {});
  if (!listed.started)
    fail(ado::errc::Unspecified, "The crontab command cannot be run: " + trimmedText(listed.errorOutput));
  // A user without a crontab also gives a failing exit code, so the message decides; runCommand's
  // LC_ALL keeps it in English.
  if (listed.exitCode != 0) {
    // A user who never had a crontab.
    if (listed.errorOutput.contains("no crontab for")) return {};
    fail(ado::errc::Unspecified, "The crontab cannot be read: " + trimmedText(listed.errorOutput));
  }
  QList<QByteArray> lines = listed.output.split('\n');
  // The final line end leaves an empty last piece: "a\nb\n" splits into a, b and an empty one.
  // Kept, it would add a blank line at each rewrite.
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  return lines;
}

void Scheduler::writeCrontab(const QList<QByteArray>& lines) const {
  // The last line gets its line end too, which cron needs to accept the entry. An empty list sends
  // empty input and so leaves an empty crontab.
  const QByteArray contents = lines.isEmpty() ? QByteArray() : lines.join('\n') + '\n';
  const CommandResult written = runner_(Crontab, {QStringLiteral("-")}, contents);
  if (!written.started)
    fail(ado::errc::Unspecified, "The crontab command cannot be run: " + trimmedText(written.errorOutput));
  if (written.exitCode != 0)
    fail(ado::errc::Unspecified, "The crontab cannot be written: " + trimmedText(written.errorOutput));
}

}  // namespace sys
