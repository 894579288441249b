#pragma once
// A user's crontab for tests, behind the scheduler's command runner: `crontab -l` lists it,
// `crontab -` replaces it, and every command is recorded.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "platform/system/Scheduler.h"

namespace testsupport {

struct RecordedCommand {
  QString program;
  QStringList arguments;
  QByteArray input;
  bool operator==(const RecordedCommand&) const = default;
};

class RecordedCrontab {
 public:
  std::optional<QByteArray> contents;  // none: the user never had a crontab
  // Answered instead of listing, or instead of installing, when set.
  std::optional<sys::CommandResult> listFailure;
  std::optional<sys::CommandResult> installFailure;
  std::vector<RecordedCommand> commands;

  sys::CommandRunner runner() {
    return [this](const QString& program, const QStringList& arguments, const QByteArray& input) {
      commands.push_back({program, arguments, input});
      if (program != QLatin1String("crontab")) return sys::CommandResult{false, -1, {}, "No such file or directory"};
      if (arguments == QStringList{"-l"}) {
        if (listFailure) return *listFailure;
        if (!contents) return sys::CommandResult{true, 1, {}, "no crontab for tester\n"};
        return sys::CommandResult{true, 0, *contents, {}};
      }
      if (arguments == QStringList{"-"}) {
        if (installFailure) return *installFailure;
        contents = input;
        return sys::CommandResult{true, 0, {}, {}};
      }
      return sys::CommandResult{true, 1, {}, "usage: crontab ..."};
    };
  }
};

}  // namespace testsupport
