/*
 * Pins down which folders the program uses for its data and its resources, depending on the
 * environment. Each test sets variables through ScopedEnv, calls the function and compares path,
 * existence or mode; the old values return when the scope ends. The XDG tests unset TABLORA_HOME
 * first, so that it cannot decide the result. The functions have to look at the environment on
 * each call, as all tests share one process.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/system/Folders.h"

namespace {

// Sets an environment variable for one test and restores it afterwards.
class ScopedEnv {
 public:
  // A null value removes the variable, while an empty one that is not null sets it to nothing.
  // had_ is needed because qgetenv gives an empty array both for an unset and for an empty
  // variable.
  ScopedEnv(const char* name, const QString& value) : name_(name), had_(qEnvironmentVariableIsSet(name)) {
    old_ = qgetenv(name);
    if (value.isNull()) {
      qunsetenv(name);
    } else {
      qputenv(name, value.toUtf8());
    }
  }
  // A copy would restore the variable a second time.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (had_) {
      qputenv(name_, old_);
    } else {
      qunsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the object; the tests pass literals.
  const char* name_;
  bool had_;
  QByteArray old_;
};

constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

QFile::Permissions permissionsOf(const QString& path) {
  // QFile reports the user's bits twice (owner and user); only the owner/group/other bits count.
  return QFile::permissions(path) &
         (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup |
          QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

TEST(Folders, DataFolderFromTabloraHomeIsCreatedPrivate) {
  QTemporaryDir root;
  // Neither nested nor home exists yet, so the parent has to be created too.
  const QString home = root.filePath("nested/home");
  ScopedEnv env("TABLORA_HOME", home);
  EXPECT_EQ(sys::dataFolder(), home);
  EXPECT_TRUE(QFileInfo(home).isDir());
  EXPECT_EQ(permissionsOf(home), OwnerOnly);
}

// A scheduled run and a batch run change their working folder: the data folder stays the same.
TEST(Folders, ARelativeTabloraHomeIsTakenFromTheCurrentFolder) {
  QTemporaryDir root;
  const QString started = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root.path()));
  ScopedEnv env("TABLORA_HOME", "data/home");
  const QString folder = sys::dataFolder();
  // Set back before root is deleted, so that later tests do not run in a removed folder. The
  // checks below then hold only if the returned path is absolute.
  QDir::setCurrent(started);
  EXPECT_EQ(folder, QDir(root.path()).filePath("data/home"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
}

TEST(Folders, DataFolderUnderXdgDataHome) {
  QTemporaryDir root;
  ScopedEnv home("TABLORA_HOME", QString());
  ScopedEnv xdg("XDG_DATA_HOME", root.path());
  EXPECT_EQ(sys::dataFolder(), root.filePath("Tablora"));
  EXPECT_EQ(permissionsOf(root.filePath("Tablora")), OwnerOnly);
}

TEST(Folders, RelativeXdgDataHomeIsIgnored) {
  QTemporaryDir root;
  ScopedEnv tabloraHome("TABLORA_HOME", QString());
  // The XDG rules call for absolute paths, so the fallback below HOME applies.
  ScopedEnv xdg("XDG_DATA_HOME", "relative/data");
  ScopedEnv home("HOME", root.path());
  EXPECT_EQ(sys::dataFolder(), root.filePath(".local/share/Tablora"));
}

TEST(Folders, ExistingDataFolderKeepsItsMode) {
  QTemporaryDir root;
  // Mode 0750, wider than what a new folder gets: the call must not tighten a folder that is
  // already there.
  QFile::setPermissions(root.path(), OwnerOnly | QFile::ReadGroup | QFile::ExeGroup);
  ScopedEnv env("TABLORA_HOME", root.path());
  EXPECT_EQ(sys::dataFolder(), root.path());
  EXPECT_EQ(permissionsOf(root.path()), OwnerOnly | QFile::ReadGroup | QFile::ExeGroup);
}

TEST(Folders, ResourcesBesideTheProgramOrWhereNamed) {
  {
    // A null string unsets the variable, which leaves the program's own folder as the answer.
    ScopedEnv env("TABLORA_RESOURCES", QString());
    // The build puts Help.chm and Skinz beside its programs, the tests among them.
    EXPECT_EQ(sys::resourceFolder(), QCoreApplication::applicationDirPath());
  }
  ScopedEnv env("TABLORA_RESOURCES", "/opt/elsewhere");
  EXPECT_EQ(sys::resourceFolder(), "/opt/elsewhere");
}

}  // namespace
