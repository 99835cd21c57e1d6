// Opening an archive for reading: the header, tested, and the entry table.
#pragma once

#include <string>
#include <variant>

#include "archive/archive_format.h"
#include "platform/file_lock.h"
#include "platform/platform.h"

namespace ldporter {

// An archive open for reading, shared with other readers, with what its first bytes say,
// and locked for as long as it is held.
struct OpenedArchive {
  platform::FileLock Lock;  // given up last
  platform::File File;
  std::uint64_t FileSize = 0;
  ArchiveHeader Header;
  EntryTable Table;
};

// Why an archive's index could not be read, in the order the reading meets them.
enum class IndexFailure {
  kOpenFailed,  // the file cannot be opened for reading
  kInUse,       // another program holds its lock: an import, or one that keeps others out
  kReadFailed,  // the header or the table cannot be read
  kBadMagic,    // the header's Magic is not a LINKDATA archive's
  kNoMemory,    // the table cannot be held
};

// The bytes of an entry's data that the file holds: its StoredSize, cut at the end of the
// file. What lies past the end counts as zeros, and is neither read nor held.
std::uint64_t StoredInFile(const OpenedArchive& archive, const EntryRecord& record);

using ArchiveIndexRead = std::variant<OpenedArchive, IndexFailure>;

// Locks an existing archive, never waiting for the lock (shared for reading, exclusive for
// a run that writes it), and reads its header and entry table.
ArchiveIndexRead ReadArchiveIndex(const std::wstring& archivePath,
                                  platform::FileLock::Kind lock = platform::FileLock::Kind::kShared);

}  // namespace ldporter
