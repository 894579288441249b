#pragma once
// The program's text files (config, settings files, the conversion log): UTF-8, one value or
// message per line. Every line written ends in CR LF; reading accepts lines ended by LF alone too.
// Failures throw ado::Error with the run-time error numbers the program reports.
#include <QFileDevice>
#include <QString>
#include <cstdint>
#include <memory>

namespace sys {

namespace fileerr {
inline constexpr std::int32_t BadFileName = 52;
inline constexpr std::int32_t DeviceIoError = 57;
inline constexpr std::int32_t DiskFull = 61;
inline constexpr std::int32_t PermissionDenied = 70;
inline constexpr std::int32_t PathFileAccessError = 75;
inline constexpr std::int32_t PathNotFound = 76;
}  // namespace fileerr

class TextFile {
 public:
  // Only the owner may read what the program writes unless told otherwise: these files can hold
  // passwords.
  static constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

  // A new file in place of `path`, written whole or not at all: the lines go to a temporary file
  // that replaces `path` only when close() succeeds. Until then, and when the file is dropped
  // without close(), an older file of that name stays as it was.
  static TextFile createReplacing(const QString& path, QFileDevice::Permissions permissions = OwnerOnly);
  // An existing file, from its first line. Error 53 when it does not exist; any other failure
  // to open gives the system's cause (76 path not found, 70 permission denied, 61 disk full...).
  static TextFile openForReading(const QString& path);
  // An existing file, each line written going straight to its end (a log survives a crash).
  // Error 53 when it does not exist, unless `createWhenMissing`.
  static TextFile openForAppending(const QString& path, bool createWhenMissing = false,
                                   QFileDevice::Permissions permissions = OwnerOnly);

  // Whether `text` holds a CR or an LF: written as a line, it would not read back as one.
  static bool holdsLineBreak(const QString& text);

  TextFile(TextFile&&) noexcept;
  TextFile& operator=(TextFile&&) noexcept;
  ~TextFile();

  // The next line without its line end. Error 62 when the file holds no further line.
  QString ReadLine();
  bool AtEndOfStream() const;
  // The text and CR LF.
  void WriteLine(const QString& text = QString());
  // Whether a line could not be written: once set, it stays, also when later lines go through.
  bool writeFailed() const noexcept;
  // Writes out what is pending (for a created file: puts it in place). A failure throws; the file
  // is closed in any case. Closing twice does nothing.
  void Close();
  bool isOpen() const noexcept;

 private:
  struct State;
  explicit TextFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace sys
