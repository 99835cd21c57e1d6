// Long work is cut into batches of entries, each handed whole to the core's operation:
// between two batches the work can stop, and every batch is large enough that what a
// batch costs to start stays small beside its work.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/entry_range.h"
#include "gui/listed_archive.h"

namespace ldporter::gui {

// A batch holds at most this many stored bytes (but always one entry, however large) and
// this many entries.
inline constexpr std::uint64_t kBatchBytes = std::uint64_t{128} << 20;
inline constexpr std::uint32_t kBatchEntries = 8192;

// The end of the batch that begins at `begin`, at most `end`. Entries the listing does
// not hold (a table cut short) weigh nothing.
std::uint32_t BatchEnd(const ListedArchive& listing, std::uint32_t begin, std::uint32_t end);

// The stored bytes of `entry`; none when the listing does not hold it.
std::uint64_t StoredSize(const ListedArchive& listing, std::uint32_t entry);

// The stored bytes of the entries of `range` that the listing holds.
std::uint64_t StoredBytes(const ListedArchive& listing, const EntryRange& range);

// Rows (entry numbers, ascending) gathered into runs of consecutive entries.
std::vector<EntryRange> ConsecutiveRuns(const std::vector<std::size_t>& rows);

}  // namespace ldporter::gui
