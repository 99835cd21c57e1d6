#include "archive/import_plan.h"

#include <algorithm>

namespace ldporter {

ImportPlanner::ImportPlanner(const EntryTable& table, std::uint64_t archiveLength)
    : table_(table), initialLength_(archiveLength), length_(archiveLength) {}

std::optional<std::uint32_t> ImportPlanner::EntryOf(std::int64_t number) const {
  if (number < 0 || number >= table_.EntryCount()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// Whether the old slot lies where entry data can be: behind the entry table and inside
// the file (its last block included). A damaged Offset may point at the header or the
// table, or terabytes past the end; writing there would wreck the archive or fill the
// disk, so such an entry is appended instead. An empty slot takes only empty data.
bool ImportPlanner::SlotHoldsData(const EntryRecord& old) const {
  const std::uint64_t slot = SlotSize(old);
  if (slot == 0) return true;
  const std::uint64_t position = DataPosition(old, kArchiveBlockSize);
  const std::uint64_t end = RoundUpToBlock(length_);
  return position >= RecordPosition(table_.EntryCount()) && position <= end && slot <= end - position;
}

FilePlacement ImportPlanner::Place(std::uint32_t entry, const PreparedFile& file) {
  const EntryRecord old = table_.At(entry);
  FilePlacement placement;
  placement.Record = {old.Offset, file.StoredSize, file.UnpackedSize};
  const std::uint64_t recordEnd = RecordPosition(entry) + kEntryRecordSize;
  if (file.StoredSize <= SlotSize(old) && SlotHoldsData(old)) {
    // Behind the new data the old slot keeps what it held.
    placement.Position = DataPosition(old, kArchiveBlockSize);
    placement.Length = file.StoredSize;
  } else {
    // Appended data begins at a block boundary past the end, and past the entry's own
    // record, which a table cut short by the end of the file leaves outside it, so that
    // the record does not land in the data. It is the whole padded data: a compressed
    // entry's zeros behind its terminator, a plain file's zeros up to the next block.
    placement.Where = Placement::kAppended;
    placement.Position = RoundUpToBlock(std::max(length_, recordEnd));
    placement.Length = file.Data.size();
    placement.Record.Offset = static_cast<std::int64_t>(placement.Position / kArchiveBlockSize);
  }
  length_ = std::max({length_, recordEnd, placement.Position + placement.Length});
  return placement;
}

std::uint64_t ImportPlanner::Growth() const { return length_ - initialLength_; }

}  // namespace ldporter
