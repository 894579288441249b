#pragma once
// Scheduled tasks as entries of the user's crontab. A task is one daily entry, marked by a comment
// line with the task's name just above it. The crontab is read and written through the `crontab`
// command, run with an argument list, never through a shell; the entry itself is a line for
// /bin/sh, into which every word is quoted.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace sys {

struct CommandResult {
  bool started = false;  // false: the program could not be run at all
  int exitCode = -1;
  QByteArray output;       // standard output
  QByteArray errorOutput;  // standard error
};

// Runs `program` with `arguments`, `input` on its standard input, and waits for its end.
using CommandRunner =
    std::function<CommandResult(const QString& program, const QStringList& arguments, const QByteArray& input)>;
CommandResult runCommand(const QString& program, const QStringList& arguments, const QByteArray& input);

struct TaskDefinition {
  QString name;
  QString program;  // by its absolute path
  QStringList arguments;
  QString workingFolder;
  std::vector<std::pair<QString, QString>> environment;  // variables set for the program
  QDateTime start;                                       // the task runs daily at this time of day
};

// Why `name` cannot name a task (it becomes part of file names and of the entry): empty, a "/",
// a leading ".", a control character. Nothing when it can.
std::optional<QString> taskNameProblem(const QString& name);

// `word` as one word of a crontab entry: what /bin/sh reads back as `word` after cron has
// turned each unescaped "%" into a line break. The result holds no "%", and each backslash in it
// is followed by a digit or a quote, which every cron passes on unchanged. Control characters
// cannot be quoted: ado::Error 5.
QString cronQuoted(const QString& word);

class Scheduler {
 public:
  explicit Scheduler(CommandRunner runner = runCommand);

  // Adds the task's entry to the crontab. Error 0x80070050 when a task of that name exists;
  // error 5 for a name or a word the entry cannot hold; 0x80004005 when `crontab` fails.
  // Two runs of one task never overlap: a run that finds the last one still going does not start.
  void registerTask(const TaskDefinition& task);
  // Takes the task's entry out again; nothing when there is none.
  void removeTask(const QString& name);

  // The two lines of a task in the crontab, without their line ends.
  static QString markerFor(const QString& name);
  static QString entryFor(const TaskDefinition& task);

 private:
  // The lines of the crontab, without their line ends.
  QList<QByteArray> readCrontab() const;
  void writeCrontab(const QList<QByteArray>& lines) const;

  CommandRunner runner_;
};

}  // namespace sys
