/*
 * Orders the filtered entries by a numeric key per column and maps list rows back to entry
 * numbers. Each column is reduced to one unsigned number, so a single comparison serves them all.
 */
#include "gui/shown_rows.h"

#include <algorithm>

namespace ldporter::gui {

std::uint64_t SortKey(const ArchiveRows& rows, std::uint32_t entry, Column column) {
  const ListedEntry& listed = rows.Listing()->Entries[entry];
  const EntryNotes& notes = rows.Notes(entry);
  switch (column) {
    case Column::kEntry: return listed.Entry;
    case Column::kOffset: return listed.Position;
    case Column::kStoredSize: return listed.StoredSize;
    case Column::kCompressed: return listed.Compressed ? 1 : 0;
    // Shifted by one so that a known size of 0 gives key 1, after an unknown size at 0. Widening
    // first keeps the largest 32-bit size from wrapping.
    case Column::kPlainSize: return listed.PlainSize ? std::uint64_t{*listed.PlainSize} + 1 : 0;
    case Column::kSlot: return listed.SlotSize;
    case Column::kTextures: return notes.Textures ? TextureCount(*notes.Textures) + 1 : 0;
    // A fault outweighs a waiting file: neither gives 0, waiting 1, a fault 2, both 3.
    case Column::kState: return (notes.LastVerify != EntryFault::kNone ? 2U : 0U) + (notes.WaitsForImport ? 1U : 0U);
    case Column::kCount: break;
  }
  return 0;
}

void ShownRows::Sort(const ArchiveRows& rows, const SortOrder& order) {
  // Indexed by entry number, not by row, hence sized for the whole archive even when few entries
  // are shown.
  std::vector<std::uint64_t> keys(rows.Count());
  for (const std::uint32_t entry : entries_) keys[entry] = SortKey(rows, entry, order.By);
  std::stable_sort(entries_.begin(), entries_.end(), [&keys, &order](std::uint32_t a, std::uint32_t b) {
    // Descending order swaps the comparison instead of reversing the list, so ties stay in entry
    // order both ways.
    return order.Ascending ? keys[a] < keys[b] : keys[b] < keys[a];
  });
}

std::vector<std::size_t> ShownRows::EntriesOf(const std::vector<std::size_t>& rows) const {
  std::vector<std::size_t> entries;
  entries.reserve(rows.size());
  for (const std::size_t row : rows) entries.push_back(entries_[row]);
  std::sort(entries.begin(), entries.end());
  return entries;
}

}  // namespace ldporter::gui
