#pragma once
// A settings file written under a temporary name beside its place; it takes its real name only
// when put in place, and is removed when it never is.
#include <QString>

#include "platform/system/TextFile.h"

namespace wizard {

class PendingSettingsFile {
 public:
  // `fileName` in `folder`; the temporary name is hidden (it begins with ".").
  PendingSettingsFile(const QString& folder, const QString& fileName);
  ~PendingSettingsFile();
  PendingSettingsFile(const PendingSettingsFile&) = delete;
  PendingSettingsFile& operator=(const PendingSettingsFile&) = delete;

  // The temporary file, new and empty (mode 0600), to be written and closed.
  sys::TextFile create() const;
  // Gives the written file its real name. Error 0x80070050 when a file of that name exists: it
  // is never replaced.
  void putInPlace();

  const QString& path() const noexcept { return path_; }

  // How many bytes the longest name a file written as `fileName` has on its way (its temporary
  // name, whatever the process id) takes beyond what the file system of `folder` holds in a file
  // name; 0 when it fits.
  static qsizetype bytesOverNameLimit(const QString& folder, const QString& fileName);

 private:
  QString path_;
  QString temporaryPath_;
  bool placed_ = false;
};

}  // namespace wizard
