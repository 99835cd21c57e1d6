// The entries that the window's long work covers: rows gathered into runs of consecutive
// entries, each handed whole to the core's operation, and what the archive stores for them.
#pragma once

#include <cstdint>
#include <vector>

#include "archive/entry_range.h"
#include "gui/listed_archive.h"

namespace ldporter::gui {

// The stored bytes of `entry`; none when the listing does not hold it.
std::uint64_t StoredSize(const ListedArchive& listing, std::uint32_t entry);

// The stored bytes of the entries of `range` that the listing holds (a table cut short
// holds fewer records than the header counts).
std::uint64_t StoredBytes(const ListedArchive& listing, const EntryRange& range);

// Rows (entry numbers, ascending) gathered into runs of consecutive entries.
std::vector<EntryRange> ConsecutiveRuns(const std::vector<std::size_t>& rows);

}  // namespace ldporter::gui
