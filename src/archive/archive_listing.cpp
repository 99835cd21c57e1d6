/*
 * Turns an archive's entry table into facts per entry and a summary, reading from the file only
 * the length fields of compressed entries. ListArchive walks the records the file holds in table
 * order: ListEntry describes each one, which is then folded into the running maxima, handed to the
 * caller and kept as a byte span of its slot. One LengthFieldReader serves the whole walk, so its
 * window carries over between entries. The collected spans yield the unreferenced bytes at the
 * end.
 */
#include "archive/archive_listing.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

#include "archive/codec/chunk_records.h"
#include "common/little_endian.h"

namespace ldporter {
namespace {

using Span = std::pair<std::uint64_t, std::uint64_t>;  // [begin, end)

// The bytes of [begin, end) that none of the spans covers.
std::uint64_t Uncovered(std::vector<Span> spans, std::uint64_t begin, std::uint64_t end) {
  // Sorted by start, the spans can be swept once, with `reached` as the end of what is covered so
  // far, so overlaps and duplicates count once. With begin 2048, end 10240 and spans [2048, 4096)
  // and [6144, 8192), the gap adds 2048 and the tail another 2048.
  std::sort(spans.begin(), spans.end());
  std::uint64_t uncovered = 0;
  std::uint64_t reached = begin;
  for (const auto& [from, to] : spans) {
    const std::uint64_t clippedFrom = std::clamp(from, begin, end);
    const std::uint64_t clippedTo = std::clamp(to, begin, end);
    if (clippedFrom > reached) uncovered += clippedFrom - reached;
    reached = std::max(reached, clippedTo);
  }
  return uncovered + (end - reached);
}

void KeepLargest(ListedEntry& largest, const ListedEntry& listed) {
  largest.Entry = std::max(largest.Entry, listed.Entry);
  largest.Position = std::max(largest.Position, listed.Position);
  largest.StoredSize = std::max(largest.StoredSize, listed.StoredSize);
  largest.Compressed = largest.Compressed || listed.Compressed;
  // The first known size gets in even when it is 0; entries without one leave the maximum alone.
  if (listed.PlainSize) largest.PlainSize = std::max(largest.PlainSize.value_or(0), *listed.PlainSize);
  largest.SlotSize = std::max(largest.SlotSize, listed.SlotSize);
}

}  // namespace

std::optional<std::span<const std::uint8_t>> LengthFieldReader::At(std::uint64_t position) {
  // Compared by subtraction, so that a position near the 64-bit limit cannot wrap. The window
  // starts out empty, which fails the last test and forces the first read.
  const bool inWindow = position >= windowBegin_ && position - windowBegin_ <= windowCount_ &&
                        windowCount_ - (position - windowBegin_) >= kLengthFieldSize;
  if (!inWindow) {
    // Read afresh from the field on: what the window then holds of it is what a read of the
    // field alone would have delivered.
    window_.resize(kWindowSize);
    const platform::File::ReadResult read = file_.ReadAt(position, window_);
    if (!read.Ok) return std::nullopt;
    windowBegin_ = position;
    windowCount_ = read.Count;
  }
  const std::size_t from = static_cast<std::size_t>(position - windowBegin_);
  // A view into the window itself, good only until a later call refills it.
  return std::span<const std::uint8_t>(window_).subspan(from, std::min(kLengthFieldSize, windowCount_ - from));
}

std::optional<ListedEntry> ListEntry(const OpenedArchive& archive, std::uint32_t entry, LengthFieldReader& fields) {
  const EntryRecord record = archive.Table.At(entry);
  ListedEntry listed;
  listed.Entry = entry;
  listed.Position = DataPosition(record, archive.Header.BlockSize);
  listed.StoredSize = record.StoredSize;
  listed.Compressed = record.IsCompressed();
  listed.SlotSize = SlotSize(record);
  if (!listed.Compressed || record.StoredSize < kLengthFieldSize) return listed;
  const std::optional<std::span<const std::uint8_t>> field = fields.At(listed.Position);
  if (!field) return std::nullopt;
  // A field cut short by the end of the file leaves PlainSize unset and is no failure.
  if (field->size() == kLengthFieldSize) listed.PlainSize = LoadLe32(field->data());
  return listed;
}

std::optional<ArchiveListing> ListArchive(const OpenedArchive& archive) {
  return ListArchive(archive, [](const ListedEntry&) {});
}

std::optional<ArchiveListing> ListArchive(const OpenedArchive& archive,
                                          const std::function<void(const ListedEntry&)>& each) {
  ArchiveListing listing;
  listing.EntryCount = archive.Table.EntryCount();
  listing.EntriesInFile = archive.Table.EntriesInFile();
  listing.ArchiveSize = archive.FileSize;
  std::vector<Span> slots;
  slots.reserve(listing.EntriesInFile);
  LengthFieldReader fields(archive.File);
  for (std::uint32_t entry = 0; entry < listing.EntriesInFile; ++entry) {
    const std::optional<ListedEntry> listed = ListEntry(archive, entry, fields);
    if (!listed) return std::nullopt;
    KeepLargest(listing.Largest, *listed);
    // Called during the walk, so the caller may already hold entries when a later read fails and
    // nothing is returned.
    each(*listed);
    // A position past what an end can be is no slot at all.
    if (listed->Position <= std::numeric_limits<std::uint64_t>::max() - listed->SlotSize) {
      slots.emplace_back(listed->Position, listed->Position + listed->SlotSize);
    }
  }
  // Entry data begins on a block boundary: the rest of the table's last block is the table's.
  const std::uint64_t dataStart = RoundUpToBlock(RecordPosition(listing.EntryCount));
  // Uncovered clamps to this range and so needs begin no greater than end; a file ending at or
  // before dataStart keeps the count at 0.
  if (dataStart < archive.FileSize)
    listing.UnreferencedBytes = Uncovered(std::move(slots), dataStart, archive.FileSize);
  return listing;
}

}  // namespace ldporter
