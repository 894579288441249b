#include "wizard/PendingSettingsFile.h"

#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>

#include "platform/ado/Error.h"

namespace wizard {

PendingSettingsFile::PendingSettingsFile(const QString& folder, const QString& fileName)
    : path_(QDir(folder).filePath(fileName)),
      temporaryPath_(QDir(folder).filePath(
          QStringLiteral(".%1.%2.pending").arg(fileName).arg(QCoreApplication::applicationPid()))) {}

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
