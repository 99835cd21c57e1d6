/*
 * Gathers rows into half-open ranges and adds up the bytes stored for them.
 */
#include "gui/entry_runs.h"

namespace ldporter::gui {

std::uint64_t StoredSize(const ListedArchive& listing, std::uint32_t entry) {
  return entry < listing.Entries.size() ? listing.Entries[entry].StoredSize : 0;
}

std::uint64_t StoredBytes(const ListedArchive& listing, const EntryRange& range) {
  std::uint64_t bytes = 0;
  const std::size_t held = listing.Entries.size();
  // Stops at the listing's end: with 8 entries held, the range 5 to 10 adds entries 5, 6 and 7.
  for (std::size_t entry = range.Begin; entry < range.End && entry < held; ++entry) {
    bytes += listing.Entries[entry].StoredSize;
  }
  return bytes;
}

// Rows 3, 4, 5 and 9 give the runs 3 to 6 and 9 to 10. A repeated row would begin a run of its own
// and be covered twice.
std::vector<EntryRange> ConsecutiveRuns(const std::vector<std::size_t>& rows) {
  std::vector<EntryRange> runs;
  for (const std::size_t row : rows) {
    const auto entry = static_cast<std::uint32_t>(row);
    if (!runs.empty() && runs.back().End == entry) {
      ++runs.back().End;
    } else {
      runs.push_back({entry, entry + 1});
    }
  }
  return runs;
}

}  // namespace ldporter::gui
