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
  return kArchiveHeaderSize + std::uint64_t{kEntryRecordSize} * entry;
}

std::uint64_t RoundUpToBlock(std::uint64_t size) {
  return (size + kArchiveBlockSize - 1) / kArchiveBlockSize * kArchiveBlockSize;
}

std::uint64_t SlotSize(const EntryRecord& record) { return RoundUpToBlock(record.StoredSize); }

EntryTable::EntryTable(std::uint32_t entryCount, std::span<const std::uint8_t> present) : entryCount_(entryCount) {
  const std::size_t available =
      std::min<std::size_t>(entryCount, (present.size() + kEntryRecordSize - 1) / kEntryRecordSize);
  present_.reserve(available);
  for (std::size_t i = 0; i < available; ++i) {
    std::array<std::uint8_t, kEntryRecordSize> record{};  // a record cut by the file's end keeps zeros
    const std::span<const std::uint8_t> bytes = present.subspan(i * kEntryRecordSize);
    std::copy_n(bytes.begin(), std::min(bytes.size(), kEntryRecordSize), record.begin());
    present_.push_back(ParseEntryRecord(record));
  }
}

EntryRecord EntryTable::At(std::uint32_t entry) const {
  return entry < present_.size() ? present_[entry] : EntryRecord{};
}

}  // namespace ldporter
