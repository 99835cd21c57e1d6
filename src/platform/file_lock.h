// Locks of a file between the processes that use it: one writer, or any number of
// readers. A lock is never waited for: one that cannot be had is refused at once.
// Every one of our programs takes the lock of an archive before it reads or writes it.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace ldporter::platform {

class FileLock {
 public:
  enum class Kind {
    kShared,     // while the file is read: others may read too
    kExclusive,  // while it is written, or replaced: nobody else reads or writes it
  };

  enum class Refusal {
    kNotOpened,  // the file is not there, or cannot be opened at all
    kInUse,      // another program holds it: one of ours, or another that keeps others out
  };

  // Locks the file that `path` names (through a link, the file it leads to), and only
  // when `path` still names that file once it is locked. The system drops the lock when
  // the process ends, however it ends.
  static std::variant<FileLock, Refusal> Take(const std::wstring& path, Kind kind);

  // A lock of nothing, for a file that is not there yet.
  FileLock() = default;
  FileLock(FileLock&& other) noexcept : handle_(other.handle_), kind_(other.kind_) { other.handle_ = kNone; }
  FileLock& operator=(FileLock&& other) noexcept {
    if (this != &other) {
      Release();
      handle_ = other.handle_;
      kind_ = other.kind_;
      other.handle_ = kNone;
    }
    return *this;
  }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  ~FileLock() { Release(); }

 private:
  FileLock(std::intptr_t handle, Kind kind) : handle_(handle), kind_(kind) {}
  void Release() noexcept;

  static constexpr std::intptr_t kNone = -1;
  std::intptr_t handle_ = kNone;  // what holds the lock: a file descriptor, or a HANDLE, by platform
  Kind kind_ = Kind::kShared;
};

}  // namespace ldporter::platform
