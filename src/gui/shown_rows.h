// The rows the list shows: the archive's entries that the filter keeps, in the order of
// the column sorted by. Row numbers are the list's; entry numbers the archive's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "gui/archive_rows.h"

namespace ldporter::gui {

struct SortOrder {
  Column By = Column::kEntry;
  bool Ascending = true;
};

// What a row is sorted by in `column`: numbers as they are; an empty cell (no plain size,
// textures not yet counted) before every filled one.
std::uint64_t SortKey(const ArchiveRows& rows, std::uint32_t entry, Column column);

class ShownRows {
 public:
  // The entries `keep` accepts (all without one), in `order`; rows that tie stay in entry order.
  template <typename Keep>
  void Arrange(const ArchiveRows& rows, const SortOrder& order, Keep keep) {
    entries_.clear();
    for (std::uint32_t entry = 0; entry < rows.Count(); ++entry) {
      if (keep(entry)) entries_.push_back(entry);
    }
    Sort(rows, order);
  }

  std::size_t Count() const { return entries_.size(); }
  std::uint32_t EntryAt(std::size_t row) const { return entries_[row]; }
  // The entries of those rows, ascending.
  std::vector<std::size_t> EntriesOf(const std::vector<std::size_t>& rows) const;

 private:
  void Sort(const ArchiveRows& rows, const SortOrder& order);

  std::vector<std::uint32_t> entries_;
};

}  // namespace ldporter::gui
