// Opening an archive for reading: the header, tested, and the entry table.
#pragma once

#include <string>
#include <variant>

#include "archive/archive_format.h"
#include "platform/platform.h"

namespace ldporter {

// An archive open for reading, shared with other readers, with what its first bytes say.
struct OpenedArchive {
  platform::File File;
  std::uint64_t FileSize = 0;
  ArchiveHeader Header;
  EntryTable Table;
};

// Why an archive's index could not be read, in the order the reading meets them.
enum class IndexFailure {
  kOpenFailed,  // the file cannot be opened for reading
  kReadFailed,  // the header or the table cannot be read
  kBadMagic,    // the header's Magic is not a LINKDATA archive's
  kNoMemory,    // the table cannot be held
};

using ArchiveIndexRead = std::variant<OpenedArchive, IndexFailure>;

// Reads the header and the entry table of an existing archive.
ArchiveIndexRead ReadArchiveIndex(const std::wstring& archivePath);

}  // namespace ldporter
