// The entries a command's FIRST and LAST name, clamped to the entry table as export
// clamps them; export and verify take the same range.
#pragma once

#include <cstdint>

namespace ldporter {

struct EntryRange {
  std::uint32_t Begin = 0;
  std::uint32_t End = 0;  // one past the last entry of the range

  std::uint32_t Size() const { return End - Begin; }
};

// Clamps first..last to the table. When first is above last, entry last alone is in the
// range; when both lie past the table, nothing is.
inline EntryRange ClampRange(std::uint32_t first, std::uint32_t last, std::uint32_t entryCount) {
  const std::uint32_t limit = last < entryCount ? last : entryCount;
  const std::uint32_t begin = first > limit ? limit : first;
  const std::uint32_t end = limit < entryCount ? limit + 1 : limit;
  return {begin, end};
}

}  // namespace ldporter
