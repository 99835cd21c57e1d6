// File locks on POSIX: flock, which belongs to the open file, so that closing another
// descriptor of the same file in this process (as fcntl's record locks would) never drops it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_lock.h"
#include "platform/utf8.h"

namespace ldporter::platform {
namespace {

// Any open mode will do for flock: an archive that may only be written is locked too. A
// FIFO is not waited on here.
int OpenToLock(const std::string& path) {
  const int flags = O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = open(path.c_str(), flags | O_RDONLY);
  if (fd >= 0 || errno != EACCES) return fd;
  return open(path.c_str(), flags | O_WRONLY);
}

// Whether the path still leads to the open file, and not to one renamed over it meanwhile.
bool StillNamed(const struct stat& named, int fd) {
  struct stat held {};
  return fstat(fd, &held) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

std::variant<FileLock, FileLock::Refusal> FileLock::Take(const std::wstring& path, Kind kind) {
  const std::string bytes = EncodeUtf8(path);
  const int fd = OpenToLock(bytes);
  if (fd < 0) return Refusal::kNotOpened;
  FileLock lock(fd, kind);
  int result = 0;
  while ((result = flock(fd, (kind == Kind::kExclusive ? LOCK_EX : LOCK_SH) | LOCK_NB)) != 0 && errno == EINTR) {
  }
  // A file system that keeps no locks (some network ones) leaves the file as it was
  // before there were locks; only a lock another holds refuses it.
  if (result != 0 && errno == EWOULDBLOCK) return Refusal::kInUse;
  struct stat named {};
  if (stat(bytes.c_str(), &named) != 0) return Refusal::kNotOpened;
  if (!StillNamed(named, fd)) return Refusal::kInUse;
  return lock;
}

void FileLock::Release() noexcept {
  if (handle_ != kNone) close(static_cast<int>(handle_));
  handle_ = kNone;
}

}  // namespace ldporter::platform
