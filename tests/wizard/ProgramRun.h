#pragma once
// Runs the program itself on a settings file of a data folder, in a process of its own, as a
// scheduled run starts it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace wizardtest {

struct ProgramRun {
  int exitCode = -1;  // -1 when the program did not end by itself
  QString standardError;
};

// `changes` go into the program's environment; an empty DISPLAY is taken out of it.
inline ProgramRun runProgram(const QString& dataFolder, const QString& settingsFile,
                             const QProcessEnvironment& changes = {}, int timeoutMs = 120'000) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("TABLORA_HOME", dataFolder);
  for (const QString& key : changes.keys()) environment.insert(key, changes.value(key));
  if (changes.contains("DISPLAY") && changes.value("DISPLAY").isEmpty()) environment.remove("DISPLAY");
  QProcess program;
  program.setProcessEnvironment(environment);
  program.setWorkingDirectory(QDir::tempPath());  // not the data folder: the run finds its file there all the same
  program.start(QCoreApplication::applicationDirPath() + "/tablora", {settingsFile});
  ProgramRun run;
  if (!program.waitForFinished(timeoutMs)) {
    ADD_FAILURE() << "the program did not end";
    return run;
  }
  run.standardError = QString::fromUtf8(program.readAllStandardError());
  if (program.exitStatus() == QProcess::NormalExit) run.exitCode = program.exitCode();
  return run;
}

}  // namespace wizardtest
