// Opening an archive for reading: the header, tested, and the entry table.
#pragma once

#include <optional>
#include <string>

#include "archive/archive_format.h"
#include "platform/platform.h"

namespace ldporter {

struct ArchiveIndex {
  platform::File File;  // open for reading, shared with other readers
  std::uint64_t FileSize = 0;
  ArchiveHeader Header;
  EntryTable Table;
};

// Reads the header and the entry table of an existing archive. On failure it has printed
// its one message and gives nothing.
std::optional<ArchiveIndex> ReadArchiveIndex(const std::wstring& archivePath);

}  // namespace ldporter
