#include "archive/import_plan.h"

#include <algorithm>

namespace ldporter {
namespace {

// Zeros between the archive's end and anything written past it, beyond which a write is
// refused: only a damaged EntryCount puts the table's end (where appended data begins, and
// the records of a table that the file cuts short) this far beyond the file (a real table
// of 1 GiB would hold 67 million entries), and writing there would leave that many bytes
// of zeros in the archive.
constexpr std::uint64_t kMaxGapPastTheEnd = std::uint64_t{1} << 30;

}  // namespace

// Appended data begins at a block boundary at or past the archive's end and past the end
// of the declared table: a table that the end of the file cuts short has records beyond
// it, which a later file of the run may write.
ImportPlanner::ImportPlanner(const EntryTable& table, std::uint64_t archiveLength)
    : table_(table),
      occupied_(table),
      length_(archiveLength),
      firstAppend_(RoundUpToBlock(std::max(archiveLength, RecordPosition(table.EntryCount())))),
      appendAt_(firstAppend_),
      end_(archiveLength) {}

std::optional<std::uint32_t> ImportPlanner::EntryOf(std::int64_t number) const {
  if (number < 0 || number >= table_.EntryCount()) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// Whether the old slot may take new data: it lies where entry data can be, behind the
// entry table and inside the archive as it was (its last block included), so that no write
// in place reaches the header, the table, or data that the run has appended (a damaged
// Offset may point at the header or the table, or terabytes past the end); and it is the
// entry's own, with no other record's data in it and nothing the run has written there
// (records may share data: a write over it would change the other entry too). An empty
// slot takes only empty data, which writes nothing.
bool ImportPlanner::SlotIsFree(std::uint32_t entry, const EntryRecord& old) const {
  const std::uint64_t slot = SlotSize(old);
  if (slot == 0) return true;
  const std::uint64_t position = DataPosition(old, kArchiveBlockSize);
  const std::uint64_t end = RoundUpToBlock(length_);
  return position >= RecordPosition(table_.EntryCount()) && position <= end && slot <= end - position &&
         !occupied_.SlotIsShared(entry, position, position + slot);
}

bool ImportPlanner::FarPastTheEnd(std::uint64_t position) const {
  return position > RoundUpToBlock(length_) + kMaxGapPastTheEnd;
}

// A write of `length` bytes at `begin`, as the archive's length sees it.
void ImportPlanner::Extend(std::uint64_t begin, std::uint64_t length) {
  if (length > 0) end_ = std::max(end_, begin + length);
}

FilePlacement ImportPlanner::Place(std::uint32_t entry, const PreparedFile& file) {
  const EntryRecord old = table_.At(entry);
  FilePlacement placement;
  placement.Record = {old.Offset, file.StoredSize, file.UnpackedSize};
  const std::uint64_t recordAt = RecordPosition(entry);
  if (FarPastTheEnd(recordAt)) {
    placement.Where = Placement::kTooFarPastTheEnd;
    return placement;
  }
  if (file.StoredSize <= SlotSize(old) && SlotIsFree(entry, old)) {
    // Behind the new data the old slot keeps what it held.
    placement.Position = DataPosition(old, kArchiveBlockSize);
    placement.Length = file.StoredSize;
  } else {
    if (FarPastTheEnd(firstAppend_)) {
      placement.Where = Placement::kTooFarPastTheEnd;
      return placement;
    }
    // The whole padded data: a compressed entry's zeros behind its terminator, a plain
    // file's zeros up to the next block. The archive is first padded to a block boundary.
    placement.Where = Placement::kAppended;
    placement.Position = appendAt_;
    placement.Length = file.PaddedLength();
    placement.Record.Offset = static_cast<std::int64_t>(appendAt_ / kArchiveBlockSize);
    appendAt_ += placement.Length;
    end_ = RoundUpToBlock(end_);
  }
  occupied_.Written(placement.Position, placement.Position + placement.Length);
  Extend(placement.Position, placement.Length);
  Extend(recordAt, kEntryRecordSize);
  return placement;
}

}  // namespace ldporter
