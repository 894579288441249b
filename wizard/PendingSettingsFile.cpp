#include "wizard/PendingSettingsFile.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ado/Error.h"

namespace wizard {

namespace {

// The longest process id Linux hands out (pid_max is at most 2^22).
constexpr qint64 LongestProcessId = 4'194'304;
// What POSIX guarantees when the file system does not say.
constexpr long UsualNameMax = 255;

QString temporaryName(const QString& fileName, qint64 processId) {
  return QStringLiteral(".%1.%2.pending").arg(fileName).arg(processId);
}

}  // namespace

PendingSettingsFile::PendingSettingsFile(const QString& folder, const QString& fileName)
    : path_(QDir(folder).filePath(fileName)),
      temporaryPath_(QDir(folder).filePath(temporaryName(fileName, QCoreApplication::applicationPid()))) {}

qsizetype PendingSettingsFile::bytesOverNameLimit(const QString& folder, const QString& fileName) {
  const long nameMax = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
  const qsizetype longest = QFile::encodeName(temporaryName(fileName, LongestProcessId)).size();
  return std::max<qsizetype>(0, longest - (nameMax > 0 ? nameMax : UsualNameMax));
}

PendingSettingsFile::~PendingSettingsFile() {
  if (!placed_) QFile::remove(temporaryPath_);
}

sys::TextFile PendingSettingsFile::create() const {
  return sys::TextFile::createReplacing(temporaryPath_);
}

void PendingSettingsFile::putInPlace() {
  // A second name for the file, which fails rather than replace one that exists.
  if (::link(QFile::encodeName(temporaryPath_).constData(), QFile::encodeName(path_).constData()) != 0) {
    if (errno == EEXIST)
      throw ado::Error(ado::errc::FileExists, "Tablora", "The file \"" + path_.toStdString() + "\" exists.");
    throw ado::Error(sys::fileerr::PathFileAccessError, "Tablora",
                     "Path/File access error: \"" + path_.toStdString() + "\": " + std::strerror(errno));
  }
  placed_ = true;
  QFile::remove(temporaryPath_);
}

}  // namespace wizard
