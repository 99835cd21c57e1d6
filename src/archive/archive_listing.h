// What an archive holds, from its table and the first bytes of each compressed entry,
// without decoding anything.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "archive/archive_index.h"

namespace ldporter {

struct ListedEntry {
  std::uint32_t Entry = 0;
  std::uint64_t Position = 0;  // of its data, in bytes
  std::uint32_t StoredSize = 0;
  bool Compressed = false;
  std::optional<std::uint32_t> PlainSize;  // a compressed entry's own length field, where the file holds it
  std::uint64_t SlotSize = 0;
};

struct ArchiveListing {
  std::uint32_t EntryCount = 0;      // as the header declares it
  std::vector<ListedEntry> Entries;  // those whose records the file holds; the rest read as empty
  std::uint64_t ArchiveSize = 0;
  // Bytes from the first block boundary behind the entry table on that no entry's slot
  // covers: space that earlier appends left behind.
  std::uint64_t UnreferencedBytes = 0;
};

// Nothing when the archive cannot be read where a compressed entry's length lies.
std::optional<ArchiveListing> ListArchive(const OpenedArchive& archive);

}  // namespace ldporter
