#include "platform/system/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/ado/Error.h"

namespace sys {

namespace {

const std::string ErrorSource = "Tablora";

[[noreturn]] void fail(std::int32_t number, const char* description) {
  throw ado::Error(number, ErrorSource, description);
}

// Why `path` could not be opened, as the program's run-time errors number it.
[[noreturn]] void failToOpen(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) {
    if (!info.absoluteDir().exists()) fail(fileerr::PathNotFound, "Path not found");
    fail(ado::errc::FileNotFound, "File not found");
  }
  if (info.isDir()) fail(fileerr::PathFileAccessError, "Path/File access error");
  fail(fileerr::PermissionDenied, "Permission denied");
}

}  // namespace

struct TextFile::State {
  std::unique_ptr<QFileDevice> file;
  bool atStart = true;  // a byte-order mark is skipped before the first line
};

TextFile::TextFile(std::unique_ptr<State> state) : state_(std::move(state)) {}
TextFile::TextFile(TextFile&&) noexcept = default;
TextFile& TextFile::operator=(TextFile&&) noexcept = default;

// A created file that was never closed is dropped, so the file it was to replace stays whole.
// (QSaveFile removes its temporary file when destroyed before commit.)
TextFile::~TextFile() = default;

TextFile TextFile::createReplacing(const QString& path, QFileDevice::Permissions permissions) {
  auto file = std::make_unique<QSaveFile>(path);
  if (!file->open(QIODevice::WriteOnly)) {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists()) fail(fileerr::PathNotFound, "Path not found");
    if (info.isDir()) fail(fileerr::PathFileAccessError, "Path/File access error");
    fail(fileerr::PermissionDenied, "Permission denied");
  }
  // Set on the temporary file, so the file never stands in its place readable by others.
  file->setPermissions(permissions);
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  return TextFile(std::move(state));
}

TextFile TextFile::openForReading(const QString& path) {
  auto file = std::make_unique<QFile>(path);
  if (QFileInfo(path).isDir() || !file->open(QIODevice::ReadOnly)) failToOpen(path);
  auto state = std::make_unique<State>();
  state->file = std::move(file);
  return TextFile(std::move(state));
}

TextFile TextFile::openForAppending(const QString& path, bool createWhenMissing, QFileDevice::Permissions permissions) {
  const bool exists = QFileInfo::exists(path);
  if (!exists && !createWhenMissing) failToOpen(path);
  auto file = std::make_unique<QFile>(path);
  if (QFileInfo(path).isDir() || !file->open(QIODevice::WriteOnly | QIODevice::Append)) failToOpen(path);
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
  return state_ && state_->file && state_->file->isOpen();
}

bool TextFile::AtEndOfStream() const {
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
  if (line.endsWith('\n')) line.chop(1);
  if (line.endsWith('\r')) line.chop(1);
  return QString::fromUtf8(line);
}

void TextFile::WriteLine(const QString& text) {
  if (!isOpen() || !state_->file->isWritable()) fail(fileerr::PathFileAccessError, "Bad file mode");
  const QByteArray bytes = text.toUtf8() + "\r\n";
  if (state_->file->write(bytes) != bytes.size()) fail(fileerr::DeviceIoError, "Device I/O error");
  if (auto* plain = dynamic_cast<QFile*>(state_->file.get()); plain != nullptr && !plain->flush())
    fail(fileerr::DeviceIoError, "Device I/O error");
}

void TextFile::Close() {
  if (!isOpen()) return;
  std::unique_ptr<QFileDevice> file = std::move(state_->file);
  if (auto* save = dynamic_cast<QSaveFile*>(file.get())) {
    if (!save->commit()) fail(fileerr::DeviceIoError, "Device I/O error");
    return;
  }
  const bool flushed = !file->isWritable() || static_cast<QFile*>(file.get())->flush();
  file->close();
  if (!flushed) fail(fileerr::DeviceIoError, "Device I/O error");
}

}  // namespace sys
