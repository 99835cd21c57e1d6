// File locks on Windows. The archive's own share modes (a reader shares reading only, an
// import's write handle shares writing only) already keep readers and a writer apart
// while both hold their handles, but not two writers, and not the moment between an
// import's reading of the table and its opening for writing. So:
// - a reader holds a handle of its own with the readers' share mode, which keeps every
//   writer's handle out, and first makes sure that no writer holds the file;
// - a writer holds a named mutex that belongs to the file (its volume and file index,
//   so two links to one file meet) and first makes sure that no reader holds the file.
// No handle of the file's data is kept open by a writer's lock: an import's write handle,
// which shares nothing with readers, could not be opened beside one. The system drops a
// mutex whose holder dies (it is then abandoned, and the next writer has it).
#include <windows.h>

#include <optional>
#include <string>

#include "platform/file_lock.h"

namespace ldporter::platform {
namespace {

// Opening with these rights takes no part in sharing: it meets every handle of the file.
HANDLE OpenForIdentity(const std::wstring& path) {
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

struct FileIdentity {
  DWORD Volume = 0;
  DWORD IndexHigh = 0;
  DWORD IndexLow = 0;
  bool operator==(const FileIdentity&) const = default;
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) == 0) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  const HANDLE file = OpenForIdentity(path);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<FileIdentity> identity = IdentityOf(file);
  CloseHandle(file);
  return identity;
}

void AppendHex(std::wstring& text, DWORD value) {
  text += L'.';
  for (int shift = 28; shift >= 0; shift -= 4) text += L"0123456789abcdef"[(value >> shift) & 0xF];
}

// In the global namespace, so that the programs of every session on the machine meet.
std::wstring MutexName(const FileIdentity& identity) {
  std::wstring name = L"Global\\ldporter.archive";
  AppendHex(name, identity.Volume);
  AppendHex(name, identity.IndexHigh);
  AppendHex(name, identity.IndexLow);
  return name;
}

// Whether this thread now owns the mutex; a holder that died leaves it to the next.
bool TakeAtOnce(HANDLE mutex) {
  const DWORD waited = WaitForSingleObject(mutex, 0);
  return waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
}

// True when a writer holds the file's mutex now. A mutex that another user's program
// made cannot even be opened: it is held too.
bool WriterHolds(const FileIdentity& identity) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, MutexName(identity).c_str());
  if (mutex == nullptr) return GetLastError() != ERROR_FILE_NOT_FOUND;
  const bool unowned = TakeAtOnce(mutex);
  if (unowned) ReleaseMutex(mutex);
  CloseHandle(mutex);
  return !unowned;
}

// True when some handle of the file shares no writing: a reader's, or the game's.
bool ReaderHolds(const std::wstring& path) {
  const HANDLE probe = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
  CloseHandle(probe);
  return false;
}

using Refusal = FileLock::Refusal;

}  // namespace

std::variant<FileLock, FileLock::Refusal> FileLock::Take(const std::wstring& path, Kind kind) {
  if (kind == Kind::kShared) {
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      return GetLastError() == ERROR_SHARING_VIOLATION ? Refusal::kInUse : Refusal::kNotOpened;
    }
    // While this handle is open, the file can be neither written nor renamed.
    FileLock lock(reinterpret_cast<std::intptr_t>(file), kind);
    const std::optional<FileIdentity> identity = IdentityOf(file);
    if (!identity) return Refusal::kNotOpened;
    if (WriterHolds(*identity)) return Refusal::kInUse;
    return lock;
  }
  const std::optional<FileIdentity> identity = IdentityOf(path);
  if (!identity) return Refusal::kNotOpened;
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, MutexName(*identity).c_str());
  if (mutex == nullptr) return Refusal::kInUse;
  if (!TakeAtOnce(mutex)) {
    CloseHandle(mutex);
    return Refusal::kInUse;
  }
  FileLock lock(reinterpret_cast<std::intptr_t>(mutex), kind);
  if (ReaderHolds(path) || IdentityOf(path) != identity) return Refusal::kInUse;
  return lock;
}

// The mutex is given back by the thread that took it.
void FileLock::Release() noexcept {
  if (handle_ == kNone) return;
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  if (kind_ == Kind::kExclusive) ReleaseMutex(handle);
  CloseHandle(handle);
  handle_ = kNone;
}

}  // namespace ldporter::platform
