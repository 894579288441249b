/*
 * Reads and writes text line by line over a QFileDevice: a QFile for reading and appending, a
 * QSaveFile for replacing a file whole. The opening functions turn the system's errno into the
 * program's error numbers and hand the device over in State, which ReadLine, WriteLine and Close
 * share. Close takes the device out of State, so later reads and writes fail with "Bad file mode".
 */
#include "platform/system/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>

#include "platform/ado/Error.h"

namespace sys {

namespace {

const std::string ErrorSource = "Tablora";

[[noreturn]] void fail(std::int32_t number, const char* description) {
  throw ado::Error(number, ErrorSource, description);
}

// Why `path` could not be opened, from the system's own cause (`error`, an errno value), as the
// program's run-time errors number it.
[[noreturn]] void failToOpen(const QString& path, int error) {
  switch (error) {
    case ENOENT:
      if (!QFileInfo(path).absoluteDir().exists()) fail(fileerr::PathNotFound, "Path not found");
      fail(ado::errc::FileNotFound, "File not found");
    case ENOTDIR:
      fail(fileerr::PathNotFound, "Path not found");
    case EACCES:
    case EPERM:
      fail(fileerr::PermissionDenied, "Permission denied");
    case ENOSPC:
    case EDQUOT:
      fail(fileerr::DiskFull, "Disk full");
    case EISDIR:
      fail(fileerr::PathFileAccessError, "Path/File access error");
    default:
      throw ado::Error(fileerr::PathFileAccessError, ErrorSource,
                       std::string("Path/File access error (") + std::strerror(error) + ")");
  }
}

// Opens `file` in `mode`, or fails with the system's reason. A folder is no text file.
void open(QFile& file, QIODevice::OpenMode mode) {
  if (QFileInfo(file.fileName()).isDir()) failToOpen(file.fileName(), EISDIR);
  // Cleared so that a value left by an earlier call is not taken for the cause. If the open fails
  // and errno is still 0, ENOENT stands in.
  errno = 0;
  if (file.open(mode)) return;
  const int error = errno;
  failToOpen(file.fileName(), error != 0 ? error : ENOENT);
}

}  // namespace

struct TextFile::State {
  std::unique_ptr<QFileDevice> file;
  bool atStart = true;  // a byte-order mark is skipped before the first line
  bool writeFailed = false;
};

TextFile::TextFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;

// A created file that was never closed is dropped, so the file it was to replace stays whole.
// (QSaveFile removes its temporary file when destroyed before commit.)
TextFile::~TextFile() = default;

TextFile TextFile::createReplacing(const QString& path, QFileDevice::Permissions permissions) {
  auto file = std::make_unique<QSaveFile>(path);
  errno = 0;
  if (!file->open(QIODevice::WriteOnly)) {
    const int error = errno;
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) fail(fileerr::PathNotFound, "Path not found");
    if (info.isDir()) fail(fileerr::PathFileAccessError, "Path/File access error");
    // The folder is known to exist here, so ENOENT, or no cause at all, is reported as permission
    // denied.
    failToOpen(path, error != 0 && error != ENOENT ? error : EACCES);
  }
  // Set on the temporary file, so the file never stands in its place readable by others.
  file->setPermissions(permissions);
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  return TextFile(std::move(state));
}

TextFile TextFile::openForReading(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  open(*file, QIODevice::ReadOnly);
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  return TextFile(std::move(state));
}

TextFile TextFile::openForAppending(const QString& path, bool createWhenMissing, QFileDevice::Permissions permissions) {
  // Asked before the open, which would create the file. The answer also decides the permissions:
  // only a new file gets them, an existing one keeps its own.
  const bool exists = QFileInfo::exists(path);
  if (!exists && !createWhenMissing) failToOpen(path, ENOENT);
  auto file = std::make_unique<QFile>(path);
  open(*file, QIODevice::WriteOnly | QIODevice::Append);
  if (!exists) file->setPermissions(permissions);
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  state->atStart = false;
  return TextFile(std::move(state));
}

bool TextFile::holdsLineBreak(const QString& text) {
  return text.contains('\r') || text.contains('\n');
}

bool TextFile::isOpen() const noexcept {
  // state_ is null after a move and file is null after Close, so both are tested first.
  return state_ && state_->file && state_->file->isOpen();
}

bool TextFile::AtEndOfStream() const {
  // A closed file counts as being at its end, so a loop that reads until then stops instead of
  // failing.
  return !isOpen() || state_->file->atEnd();
}

QString TextFile::ReadLine() {
  if (!isOpen() || !state_->file->isReadable()) fail(fileerr::PathFileAccessError, "Bad file mode");
  if (state_->file->atEnd()) fail(ado::errc::InputPastEndOfFile, "Input past end of file");
  QByteArray line = state_->file->readLine();
  if (state_->atStart) {
    state_->atStart = false;
    if (line.startsWith("\xEF\xBB\xBF")) line.remove(0, 3);
  }
  // LF comes off first, then one CR: "a\r\n" and "a\n" both give "a", and a last line without a
  // line end is still returned.
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

bool TextFile::writeFailed() const noexcept {
  return state_ && state_->writeFailed;
}

void TextFile::WriteLine(const QString& text) {
  if (!isOpen() || !state_->file->isWritable()) fail(fileerr::PathFileAccessError, "Bad file mode");
  const QByteArray bytes = text.toUtf8() + "\r\n";
  // Null for a QSaveFile, which is not a QFile. Only a plain file is flushed after each line, so a
  // full disk shows up at the line that met it; a replacing file is settled by commit.
  auto* plain = dynamic_cast<QFile*>(state_->file.get());
  errno = 0;
  if (state_->file->write(bytes) == bytes.size() && (plain == nullptr || plain->flush())) return;
  const int error = errno;
  state_->writeFailed = true;
  if (error == ENOSPC || error == EDQUOT) fail(fileerr::DiskFull, "Disk full");
  fail(fileerr::DeviceIoError, "Device I/O error");
}

void TextFile::Close() {
  if (!isOpen()) return;
  // Taken out of state_ first, so the file is closed and destroyed even when a step below throws,
  // and a second Close returns at once.
  std::unique_ptr<QFileDevice> file = std::move(state_->file);
  if (auto* save = dynamic_cast<QSaveFile*>(file.get())) {
    // commit also fails when an earlier write did, so a file with a lost line does not replace the
    // old one.
    if (!save->commit()) fail(fileerr::DeviceIoError, "Device I/O error");
    return;
  }
  // Flushed separately because close returns no result. A file opened for reading has nothing to
  // flush and counts as done.
  const bool flushed = !file->isWritable() || static_cast<QFile*>(file.get())->flush();
  file->close();
  if (!flushed) fail(fileerr::DeviceIoError, "Device I/O error");
}

}  // namespace sys
