#include "archive/import_plan.h"

#include <algorithm>

namespace ldporter {
namespace {

// Zeros between the archive's end and its first appended data, which must lie past the
// whole declared entry table, beyond which an append is refused: only a damaged EntryCount
// puts the table's end this far beyond the file (a real table of 1 GiB would hold 67
// million entries), and appending would leave that many bytes of zeros in the archive.
constexpr std::uint64_t kMaxAppendGap = std::uint64_t{1} << 30;

}  // namespace

// Appended data begins at a block boundary at or past the archive's end and past the end
// of the declared table: a table that the end of the file cuts short has records beyond
// it, which a later file of the run may write.
ImportPlanner::ImportPlanner(const EntryTable& table, std::uint64_t archiveLength)
    : table_(table),
      length_(archiveLength),
      firstAppend_(RoundUpToBlock(std::max(archiveLength, RecordPosition(table.EntryCount())))),
      appendAt_(firstAppend_) {}

std::optional<std::uint32_t> ImportPlanner::EntryOf(std::int64_t number) const {
  if (number < 0 || number >= table_.EntryCount()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// Whether the old slot lies where entry data can be: behind the entry table and inside
// the archive as it was (its last block included), so that no write in place reaches the
// header, the table, or data that the run has appended. A damaged Offset may point at the
// header or the table, or terabytes past the end; such an entry is appended instead. An
// empty slot takes only empty data.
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
  if (file.StoredSize <= SlotSize(old) && SlotHoldsData(old)) {
    // Behind the new data the old slot keeps what it held.
    placement.Position = DataPosition(old, kArchiveBlockSize);
    placement.Length = file.StoredSize;
    return placement;
  }
  if (firstAppend_ - RoundUpToBlock(length_) > kMaxAppendGap) {
    placement.Where = Placement::kTooFarPastTheEnd;
    return placement;
  }
  // The whole padded data: a compressed entry's zeros behind its terminator, a plain
  // file's zeros up to the next block.
  placement.Where = Placement::kAppended;
  placement.Position = appendAt_;
  placement.Length = file.Data.size();
  placement.Record.Offset = static_cast<std::int64_t>(appendAt_ / kArchiveBlockSize);
  appendAt_ += file.Data.size();
  return placement;
}

std::uint64_t ImportPlanner::Growth() const { return appendAt_ == firstAppend_ ? 0 : appendAt_ - length_; }

}  // namespace ldporter
