#include "platform/system/Folders.h"

#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sys {

QString resourceFolder() {
  // Lets a run from elsewhere (the tests, a source tree) name the folder that holds the resources.
  if (QString named = qEnvironmentVariable("TABLORA_RESOURCES"); !named.isEmpty()) return named;
  QString beside = QCoreApplication::applicationDirPath();
  const QDir besideDir(beside);
  if (besideDir.exists(QStringLiteral("Help.chm")) || besideDir.exists(QStringLiteral("Skinz"))) return beside;
  const QString installed = QDir::cleanPath(beside + QStringLiteral("/../share/tablora"));
  return QFileInfo(installed).isDir() ? installed : beside;
}

QString dataFolder() {
  QString folder = qEnvironmentVariable("TABLORA_HOME");
  if (folder.isEmpty()) {
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // XDG_DATA_HOME counts only when it is an absolute path.
    if (base.isEmpty() || QDir::isRelativePath(base)) base = QDir::homePath() + QStringLiteral("/.local/share");
    folder = base + QStringLiteral("/Tablora");
  }
  // Absolute, so that it names the same folder after a run has changed its working folder.
  folder = QDir::cleanPath(QDir(folder).absolutePath());
  if (!QFileInfo::exists(folder)) {
    QDir().mkpath(QFileInfo(folder).absolutePath());
    // Created private from the start: it holds files with passwords.
    if (::mkdir(QFile::encodeName(folder).constData(), 0700) == 0)
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return folder;
}

}  // namespace sys
