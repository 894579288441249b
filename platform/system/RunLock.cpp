/*
 * Holds an exclusive flock through one open descriptor, whose closing releases the lock. tryTake
 * opens the file, then asks for the lock without waiting; the object owns the descriptor before
 * that request, so a refusal or failure closes it. A move hands the descriptor on and leaves -1,
 * which the destructor skips.
 */
#include "platform/system/RunLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QFile>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/ado/Error.h"
#include "platform/system/TextFile.h"

namespace sys {

namespace {

[[noreturn]] void failWith(int error) {
  throw ado::Error(fileerr::PathFileAccessError, "Tablora",
                   std::string("Path/File access error (") + std::strerror(error) + ")");
}

}  // namespace

std::optional<RunLock> RunLock::tryTake(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  // Not inherited by programs the run starts: the lock is the run's alone.
  const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) failWith(errno);
  RunLock lock(descriptor);
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return lock;
  // Another open of the same file holds the lock, possibly in this very process.
  if (errno == EWOULDBLOCK) return std::nullopt;
  failWith(errno);
}

RunLock::RunLock(RunLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

RunLock& RunLock::operator=(RunLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

RunLock::~RunLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace sys
