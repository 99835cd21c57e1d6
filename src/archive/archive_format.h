// The LINKDATA container: a 16-byte header, a table of 16-byte entry records, then the
// entries' data, each where its record says, in units of BlockSize. The layout and its
// arithmetic live here; reading and writing files is the operations' business.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace ldporter {

inline constexpr std::uint32_t kArchiveMagic = 0x00102A49;
inline constexpr std::size_t kArchiveHeaderSize = 16;
inline constexpr std::size_t kEntryRecordSize = 16;
// Import lays out and pads everything it writes in blocks of this size.
inline constexpr std::uint32_t kArchiveBlockSize = 2048;

struct ArchiveHeader {
  std::uint32_t Magic = 0;
  std::uint32_t EntryCount = 0;
  std::uint32_t BlockSize = 0;
  std::uint32_t Reserved = 0;
};

struct EntryRecord {
  std::int64_t Offset = 0;         // data position in units of BlockSize
  std::uint32_t StoredSize = 0;    // bytes of data at that position
  std::uint32_t UnpackedSize = 0;  // 0: stored plain; otherwise a compressed entry

  bool IsCompressed() const { return UnpackedSize != 0; }
  friend bool operator==(const EntryRecord&, const EntryRecord&) = default;
};

ArchiveHeader ParseArchiveHeader(std::span<const std::uint8_t, kArchiveHeaderSize> bytes);
EntryRecord ParseEntryRecord(std::span<const std::uint8_t, kEntryRecordSize> bytes);
std::array<std::uint8_t, kEntryRecordSize> SerializeEntryRecord(const EntryRecord& record);

// Byte position of an entry's data: Offset × BlockSize, kept to its low 64 bits.
std::uint64_t DataPosition(const EntryRecord& record, std::uint32_t blockSize);

// Byte position of entry n's record.
std::uint64_t RecordPosition(std::uint32_t entry);

// StoredSize rounded up to a multiple of 2048: the bytes that belong to the entry.
std::uint64_t SlotSize(const EntryRecord& record);

// Rounds up to the next multiple of 2048.
std::uint64_t RoundUpToBlock(std::uint64_t size);

// The entry table. It holds only the bytes of the records the file actually has; the
// records of a table cut short by the end of the file read as all zero, as a zero-filled
// read would leave them, so a huge EntryCount in a small file costs no memory.
class EntryTable {
 public:
  EntryTable() = default;
  // `present` holds the table's bytes as far as the file has them.
  EntryTable(std::uint32_t entryCount, std::vector<std::uint8_t> present)
      : entryCount_(entryCount), present_(std::move(present)) {}

  std::uint32_t EntryCount() const { return entryCount_; }
  // The entries whose records the file holds, wholly or in part: the first ones.
  std::uint32_t EntriesInFile() const;
  // The record of entry n, n below EntryCount().
  EntryRecord At(std::uint32_t entry) const;

 private:
  std::uint32_t entryCount_ = 0;
  std::vector<std::uint8_t> present_;
};

}  // namespace ldporter
