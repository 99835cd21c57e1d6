// The bytes of an archive that an in-place write must leave alone: the data of every
// record as the table stood when the run began (records may share or overlap their data),
// and what the run itself has written since.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "archive/archive_format.h"

namespace ldporter {

class OccupiedRanges {
 public:
  explicit OccupiedRanges(const EntryTable& table);

  // Whether the bytes [begin, end) of `entry`'s slot, which begins where its data does,
  // hold data of another record or bytes the run has written.
  bool SlotIsShared(std::uint32_t entry, std::uint64_t begin, std::uint64_t end) const;

  // Bytes [begin, end) written by the run.
  void Written(std::uint64_t begin, std::uint64_t end);

 private:
  struct RecordData {
    std::uint64_t Begin = 0;
    std::uint64_t End = 0;
    std::uint32_t Entry = 0;
  };

  bool OtherRecordOverlaps(std::uint32_t entry, std::uint64_t begin, std::uint64_t end) const;
  bool WrittenOverlaps(std::uint64_t begin, std::uint64_t end) const;

  std::vector<RecordData> records_;                 // the non-empty ones, by where they begin
  std::vector<std::uint64_t> furthestEnd_;          // furthestEnd_[i]: the largest End of records_[0..i]
  std::map<std::uint64_t, std::uint64_t> written_;  // begin to end; no two overlap
};

}  // namespace ldporter
