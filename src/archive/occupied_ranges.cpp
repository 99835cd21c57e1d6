#include "archive/occupied_ranges.h"

#include <algorithm>
#include <iterator>
#include <limits>

namespace ldporter {
namespace {

// begin + length, or the last byte position where that does not fit 64 bits (a damaged Offset).
std::uint64_t EndOf(std::uint64_t begin, std::uint64_t length) {
  return length > std::numeric_limits<std::uint64_t>::max() - begin ? std::numeric_limits<std::uint64_t>::max()
                                                                    : begin + length;
}

}  // namespace

OccupiedRanges::OccupiedRanges(const EntryTable& table) {
  // Only the records the file holds have data: the others read as empty.
  for (std::uint32_t entry = 0; entry < table.EntriesInFile(); ++entry) {
    const EntryRecord record = table.At(entry);
    if (record.StoredSize == 0) continue;
    const std::uint64_t begin = DataPosition(record, kArchiveBlockSize);
    records_.push_back({begin, EndOf(begin, record.StoredSize), entry});
  }
  std::ranges::sort(records_, {}, &RecordData::Begin);
  furthestEnd_.reserve(records_.size());
  std::uint64_t furthest = 0;
  for (const RecordData& record : records_) {
    furthest = std::max(furthest, record.End);
    furthestEnd_.push_back(furthest);
  }
}

bool OccupiedRanges::SlotIsShared(std::uint32_t entry, std::uint64_t begin, std::uint64_t end) const {
  return begin < end && (OtherRecordOverlaps(entry, begin, end) || WrittenOverlaps(begin, end));
}

// The entry's own data begins at `begin`: a record that begins before it overlaps when it
// reaches past `begin`, and every other one that begins inside the slot overlaps.
bool OccupiedRanges::OtherRecordOverlaps(std::uint32_t entry, std::uint64_t begin, std::uint64_t end) const {
  const auto first = std::ranges::lower_bound(records_, begin, {}, &RecordData::Begin);
  const auto before = static_cast<std::size_t>(std::distance(records_.begin(), first));
  if (before > 0 && furthestEnd_[before - 1] > begin) return true;
  for (auto record = first; record != records_.end() && record->Begin < end; ++record) {
    if (record->Entry != entry) return true;
  }
  return false;
}

bool OccupiedRanges::WrittenOverlaps(std::uint64_t begin, std::uint64_t end) const {
  const auto next = written_.lower_bound(begin);
  if (next != written_.end() && next->first < end) return true;
  return next != written_.begin() && std::prev(next)->second > begin;
}

void OccupiedRanges::Written(std::uint64_t begin, std::uint64_t end) {
  if (begin < end) written_.emplace(begin, end);
}

}  // namespace ldporter
