#pragma once
// One run at a time of a conversion settings file: an exclusive lock (flock) on the file itself
// for as long as the object lives. The system lets it go when the process ends, however it ends.
// The lock files of older crontab entries (NAME.lock, held by flock around the program) are other
// files, so an entry of either kind and a run by hand exclude each other through this lock.
#include <QString>
#include <optional>

namespace sys {

class RunLock {
 public:
  // The lock of `path`, or nothing when another run holds it. Fails with the file's run-time
  // error when `path` cannot be opened.
  static std::optional<RunLock> tryTake(const QString& path);

  RunLock(RunLock&& other) noexcept;
  RunLock& operator=(RunLock&& other) noexcept;
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;
  ~RunLock();

 private:
  explicit RunLock(int descriptor) noexcept : descriptor_(descriptor) {}
  int descriptor_ = -1;
};

}  // namespace sys
