/*
 * Exercises TextFile in its three modes: reading, appending and replacing. Lines go out as UTF-8
 * with CrLf, and failures come back as ado::Error, whose number errorNumberOf turns into a plain
 * value to compare. The helpers write and read raw bytes with QFile, so results are not judged by
 * the class under test. Order matters most when replacing, where the new contents take the file's
 * name only at Close.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/ado/Error.h"
#include "platform/system/TextFile.h"

namespace {

QByteArray contentsOf(const QString& path) {
  QFile file(path);
  // A text that no test writes, so a file that cannot be opened is not mistaken for an empty one.
  if (!file.open(QIODevice::ReadOnly)) return "<missing>";
  return file.readAll();
}

// Returns void because ASSERT_TRUE needs that. The file closes on return, so the bytes are on disk
// for the next step.
void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// The run-time error number that `action` throws, or 0.
template <typename Action>
std::int32_t errorNumberOf(Action action) {
  try {
    action();
  } catch (const ado::Error& error) {
    return error.Number();
  }
  // Works as the sign for no error, since none of the expected numbers is 0.
  return 0;
}

class TextFileTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return folder.filePath(name); }
  QTemporaryDir folder;
};

TEST_F(TextFileTest, WritesUtf8LinesEachEndedByCrLf) {
  auto file = sys::TextFile::createReplacing(path("config"));
  file.WriteLine("mssql");
  // Without an argument only the line end is written.
  file.WriteLine();
  file.WriteLine(QString::fromUtf8("Grüße €"));
  file.Close();
  // The literal is split before e, a hex digit that would otherwise join the escape for ß.
  EXPECT_EQ(contentsOf(path("config")), QByteArray("mssql\r\n\r\nGr\xC3\xBC\xC3\x9F"
                                                   "e \xE2\x82\xAC\r\n"));
}

TEST_F(TextFileTest, ReadsLinesEndedByCrLfOrLfAndALastLineWithoutEnd) {
  struct Case {
    const char* name;
    QByteArray bytes;
    QStringList lines;
  };
  // A line end closes a line and starts no further one, so a\nb\n gives two lines and an empty
  // file none. The byte-order mark must not become part of the first line.
  const std::vector<Case> cases = {
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"lf", "a\nb\n", {"a", "b"}},
      {"mixed, last line open", "a\n\r\nc", {"a", "", "c"}},
      {"byte-order mark", "\xEF\xBB\xBFmysql\r\n", {"mysql"}},
      {"utf-8", "\xC3\xA9t\xC3\xA9\r\n", {QString::fromUtf8("été")}},
      {"empty file", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeBytes(path("in"), c.bytes);
    auto file = sys::TextFile::openForReading(path("in"));
    QStringList read;
    while (!file.AtEndOfStream()) read << file.ReadLine();
    EXPECT_EQ(read, c.lines);
    // At the end ReadLine throws instead of returning an empty line, which could not be told from
    // a real one.
    EXPECT_EQ(errorNumberOf([&] { file.ReadLine(); }), ado::errc::InputPastEndOfFile);
  }
}

TEST_F(TextFileTest, OpeningAMissingFileFailsWithItsNumber) {
  // The folder exists and only the file is missing. With no/such/file the folder is missing too,
  // which has a number of its own.
  EXPECT_EQ(errorNumberOf([&] { sys::TextFile::openForReading(path("none")); }), ado::errc::FileNotFound);
  EXPECT_EQ(errorNumberOf([&] { sys::TextFile::openForAppending(path("none")); }), ado::errc::FileNotFound);
  EXPECT_EQ(errorNumberOf([&] { sys::TextFile::openForReading(path("no/such/file")); }), sys::fileerr::PathNotFound);
  EXPECT_EQ(errorNumberOf([&] { sys::TextFile::createReplacing(path("no/such/file")); }), sys::fileerr::PathNotFound);
  // Appending without the second argument must not have created the file.
  EXPECT_FALSE(QFile::exists(path("none")));
}

// A log that cannot be opened tells why: the system's cause, not a missing file.
TEST_F(TextFileTest, AFileThatCannotBeOpenedGivesTheSystemsCause) {
  writeBytes(path("plain"), "x\r\n");
  // The link points to itself, so following it never ends.
  ASSERT_TRUE(QFile::link(path("loop"), path("loop")));
  ASSERT_TRUE(QDir(folder.path()).mkdir("locked"));
  // The owner may list and enter the folder but not write to it, so no new file can be made there.
  QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  struct Case {
    const char* name;
    QString path;
    std::int32_t number;
    const char* description;
  };
  // 300 characters go beyond the 255 that common Linux file systems allow for a name. plain/log
  // names a file where a folder is needed, which counts as a missing path.
  std::vector<Case> cases = {
      {"name too long", path(QString(300, 'n')), sys::fileerr::PathFileAccessError,
       "Path/File access error (File name too long)"},
      {"symbolic link loop", path("loop"), sys::fileerr::PathFileAccessError,
       "Path/File access error (Too many levels of symbolic links)"},
      {"a file as folder", path("plain/log"), sys::fileerr::PathNotFound, "Path not found"},
      {"a folder", folder.path(), sys::fileerr::PathFileAccessError, "Path/File access error"},
  };
  // The superuser writes into any folder.
  if (::geteuid() != 0)
    cases.push_back(
        {"a folder without write permission", path("locked/log"), sys::fileerr::PermissionDenied, "Permission denied"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // true allows the file to be created, so its absence cannot be the cause of the error.
      sys::TextFile::openForAppending(c.path, true);
      // Reached only when nothing was thrown; without it such a case would pass unnoticed.
      ADD_FAILURE() << "opened";
    } catch (const ado::Error& error) {
      EXPECT_EQ(error.Number(), c.number);
      EXPECT_EQ(error.Description(), c.description);
    }
  }
}

// A device that takes no more (a full disk) says so, and the file remembers it.
TEST_F(TextFileTest, ALineThatCannotBeWrittenIsAFailureTheFileRemembers) {
  if (!QFile::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  // /dev/full opens normally and refuses each write for lack of space, so the failure can show
  // only at WriteLine.
  auto full = sys::TextFile::openForAppending("/dev/full");
  EXPECT_FALSE(full.writeFailed());
  try {
    // The error must come from this call and not wait for Close, so the line cannot just stay in a
    // buffer.
    full.WriteLine("lost");
    ADD_FAILURE() << "written";
  } catch (const ado::Error& error) {
    EXPECT_EQ(error.Number(), sys::fileerr::DiskFull);
    EXPECT_EQ(error.Description(), "Disk full");
  }
  EXPECT_TRUE(full.writeFailed());

  // A second file shows that writeFailed belongs to the one object and that a good write leaves it
  // false.
  auto log = sys::TextFile::openForAppending(path("log"), true);
  log.WriteLine("kept");
  EXPECT_FALSE(log.writeFailed());
}

TEST_F(TextFileTest, AppendingKeepsWhatTheFileHeldAndCanCreateIt) {
  writeBytes(path("log"), "old\r\n");
  {
    auto log = sys::TextFile::openForAppending(path("log"));
    log.WriteLine("new");
    // Each line is in the file as soon as it is written.
    EXPECT_EQ(contentsOf(path("log")), QByteArray("old\r\nnew\r\n"));
  }
  // true lets the missing file be created.
  auto created = sys::TextFile::openForAppending(path("fresh.log"), true);
  created.WriteLine("first");
  created.Close();
  EXPECT_EQ(contentsOf(path("fresh.log")), QByteArray("first\r\n"));
}

TEST_F(TextFileTest, AReplacingFileTakesThePlaceOfTheOldOneOnlyWhenClosed) {
  writeBytes(path("config"), "old\r\n");
  {
    auto dropped = sys::TextFile::createReplacing(path("config"));
    dropped.WriteLine("half");
    // The new line is not yet visible under this name: until Close a reader sees the old contents
    // whole.
    EXPECT_EQ(contentsOf(path("config")), QByteArray("old\r\n"));
  }  // dropped without Close, as when writing fails half-way
  EXPECT_EQ(contentsOf(path("config")), QByteArray("old\r\n"));

  auto written = sys::TextFile::createReplacing(path("config"));
  written.WriteLine("new");
  written.Close();
  // A second Close must neither throw nor change the file.
  written.Close();
  EXPECT_EQ(contentsOf(path("config")), QByteArray("new\r\n"));
}

TEST_F(TextFileTest, CreatedFilesAreForTheOwnerOnly) {
  writeBytes(path("config"), "old\r\n");
  // The hex digits stand for owner, user, group and other, so this is mode 0644. The replacing
  // file must not take over the wider mode.
  QFile::setPermissions(path("config"), QFileDevice::Permissions(0x6644));
  auto replaced = sys::TextFile::createReplacing(path("config"));
  replaced.Close();
  auto log = sys::TextFile::openForAppending(path("new.log"), true);
  log.Close();
  for (const char* name : {"config", "new.log"}) {
    SCOPED_TRACE(name);
    // The "user" flags only repeat the owner's for the user running the test.
    const auto ownerGroupOther = QFile::permissions(path(name)) & QFileDevice::Permissions(0x7077);
    EXPECT_EQ(ownerGroupOther, sys::TextFile::OwnerOnly);
  }
}

TEST_F(TextFileTest, ReadingAFileOpenedForWritingFails) {
  auto file = sys::TextFile::createReplacing(path("out"));
  // Using a file against its direction gives the same number both ways, and it differs from the
  // one for the end of the file.
  EXPECT_EQ(errorNumberOf([&] { file.ReadLine(); }), sys::fileerr::PathFileAccessError);
  writeBytes(path("in"), "x\n");
  auto reader = sys::TextFile::openForReading(path("in"));
  EXPECT_EQ(errorNumberOf([&] { reader.WriteLine("y"); }), sys::fileerr::PathFileAccessError);
}

}  // namespace
