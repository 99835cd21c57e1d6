/*
 * Converts between the container's little-endian bytes and its header and record values, and does
 * the arithmetic that places records and data. The table class answers from whatever record bytes
 * it was given, filling in zeros past their end, so callers can walk the full entry count of a
 * truncated file.
 */
#include "archive/archive_format.h"

#include <algorithm>

#include "common/little_endian.h"

namespace ldporter {

ArchiveHeader ParseArchiveHeader(std::span<const std::uint8_t, kArchiveHeaderSize> bytes) {
  return {LoadLe32(&bytes[0]), LoadLe32(&bytes[4]), LoadLe32(&bytes[8]), LoadLe32(&bytes[12])};
}

EntryRecord ParseEntryRecord(std::span<const std::uint8_t, kEntryRecordSize> bytes) {
  return {static_cast<std::int64_t>(LoadLe64(&bytes[0])), LoadLe32(&bytes[8]), LoadLe32(&bytes[12])};
}

std::array<std::uint8_t, kEntryRecordSize> SerializeEntryRecord(const EntryRecord& record) {
  std::array<std::uint8_t, kEntryRecordSize> bytes{};
  StoreLe64(&bytes[0], static_cast<std::uint64_t>(record.Offset));
  StoreLe32(&bytes[8], record.StoredSize);
  StoreLe32(&bytes[12], record.UnpackedSize);
  return bytes;
}

std::uint64_t DataPosition(const EntryRecord& record, std::uint32_t blockSize) {
  return static_cast<std::uint64_t>(record.Offset) * blockSize;  // unsigned: wraps, never overflows
}

std::uint64_t RecordPosition(std::uint32_t entry) {
  // Widening before the multiplication keeps a large entry number from wrapping at 32 bits.
  return kArchiveHeaderSize + std::uint64_t{kEntryRecordSize} * entry;
}

std::uint64_t RoundUpToBlock(std::uint64_t size) {
  // An exact multiple stays as it is: 2048 gives 2048, 2049 gives 4096 and 0 gives 0.
  return (size + kArchiveBlockSize - 1) / kArchiveBlockSize * kArchiveBlockSize;
}

std::uint64_t SlotSize(const EntryRecord& record) { return RoundUpToBlock(record.StoredSize); }

std::uint32_t EntryTable::EntriesInFile() const {
  // A partial record counts as one: 40 bytes give (40 + 15) / 16 = 3 entries, unless the header
  // counts fewer.
  return static_cast<std::uint32_t>(
      std::min<std::uint64_t>(entryCount_, (present_.size() + kEntryRecordSize - 1) / kEntryRecordSize));
}

EntryRecord EntryTable::At(std::uint32_t entry) const {
  const std::uint64_t at = std::uint64_t{entry} * kEntryRecordSize;
  if (at >= present_.size()) return {};
  std::array<std::uint8_t, kEntryRecordSize> record{};  // a record cut by the file's end keeps zeros
  // With 40 bytes present, entry 2 starts at 32 and gets 8 bytes: its Offset survives and both
  // sizes read as zero.
  const std::size_t available = std::min(present_.size() - static_cast<std::size_t>(at), kEntryRecordSize);
  std::copy_n(present_.begin() + static_cast<std::ptrdiff_t>(at), available, record.begin());
  return ParseEntryRecord(record);
}

}  // namespace ldporter
