// What an archive holds, from its table and the first bytes of each compressed entry,
// without decoding anything: a summary made in one pass over the table, then each entry
// on demand, so that a listing of any length keeps nothing per entry but the table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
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

// Reads compressed entries' length fields through a window of the archive, so that the
// fields of entries lying close together, as small entries do, cost one read between them
// and not one each.
class LengthFieldReader {
 public:
  explicit LengthFieldReader(const platform::File& file) : file_(file) {}

  // The field's bytes at `position`, fewer where the file ends first; nothing when the
  // read failed.
  std::optional<std::span<const std::uint8_t>> At(std::uint64_t position);

 private:
  static constexpr std::size_t kWindowSize = std::size_t{64} << 10;

  const platform::File& file_;
  std::vector<std::uint8_t> window_;
  std::uint64_t windowBegin_ = 0;
  std::size_t windowCount_ = 0;  // bytes of the window that the file held
};

// Entry `entry`, below EntriesInFile, its length field read through `fields` (a reader of
// the archive's file); nothing when that field cannot be read.
std::optional<ListedEntry> ListEntry(const OpenedArchive& archive, std::uint32_t entry, LengthFieldReader& fields);

}  // namespace ldporter
