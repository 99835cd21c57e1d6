// What an archive holds, from its table and the first bytes of each compressed entry,
// without decoding anything: a summary made in one pass over the table, then each entry
// on demand, so that a listing of any length keeps nothing per entry but the table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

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
  std::uint32_t EntryCount = 0;     // as the header declares it
  std::uint32_t EntriesInFile = 0;  // those whose records the file holds; the rest read as empty
  std::uint64_t ArchiveSize = 0;
  // Bytes from the first block boundary behind the entry table on that no entry's slot
  // covers: space that earlier appends left behind.
  std::uint64_t UnreferencedBytes = 0;
  // Each field the largest of any entry in the file (the last entry's number; PlainSize
  // nothing when no entry has one), for what must be known before the first of them.
  ListedEntry Largest;
};

// Nothing when the archive cannot be read where a compressed entry's length lies.
std::optional<ArchiveListing> ListArchive(const OpenedArchive& archive);
// The same, handing each entry in the file to `each` as it is listed, for a caller that
// keeps them.
std::optional<ArchiveListing> ListArchive(const OpenedArchive& archive,
                                          const std::function<void(const ListedEntry&)>& each);

// Entry `entry`, below EntriesInFile; nothing when its length field cannot be read.
std::optional<ListedEntry> ListEntry(const OpenedArchive& archive, std::uint32_t entry);

}  // namespace ldporter
