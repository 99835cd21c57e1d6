/*
 * Edits an archive held in memory, each edit working on the bytes that the earlier ones left, so
 * their order counts. Append places data by the current end and leaves the record table alone; the
 * block number it returns goes into a record that SetRecord then writes through Overwrite.
 */
#include "support/archive_edit.h"

#include <algorithm>

#include "common/little_endian.h"

namespace ldporter::testing {
namespace {

constexpr std::uint64_t kBlock = 2048;

std::uint64_t RoundUpToBlock(std::uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

}  // namespace

ArchiveEdit& ArchiveEdit::Overwrite(std::uint64_t position, std::span<const std::uint8_t> data) {
  // Grows but never shrinks: data ending inside the archive leaves its length as it was.
  if (bytes_.size() < position + data.size()) bytes_.resize(position + data.size(), 0);
  std::ranges::copy(data, bytes_.begin() + static_cast<std::ptrdiff_t>(position));
  return *this;
}

std::int64_t ArchiveEdit::Append(std::span<const std::uint8_t> data, std::uint64_t position) {
  // With 5000 bytes and position 0 the data starts at 6144, and the result is block 3.
  const std::uint64_t start = RoundUpToBlock(std::max<std::uint64_t>(bytes_.size(), position));
  bytes_.resize(start, 0);
  bytes_.insert(bytes_.end(), data.begin(), data.end());
  bytes_.resize(RoundUpToBlock(bytes_.size()), 0);
  return static_cast<std::int64_t>(start / kBlock);
}

ArchiveEdit& ArchiveEdit::SetRecord(std::uint32_t entry, BuiltRecord record) {
  Bytes fields(16);
  StoreLe64(&fields[0], static_cast<std::uint64_t>(record.Offset));
  StoreLe32(&fields[8], record.StoredSize);
  StoreLe32(&fields[12], record.UnpackedSize);
  // Records of 16 bytes follow a 16-byte header, so entry 2 is written at 48.
  return Overwrite(16 + 16 * std::uint64_t{entry}, fields);
}

}  // namespace ldporter::testing
