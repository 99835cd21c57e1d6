// Where import puts each file's data. Every decision is taken from the archive as it stood
// when the run began (its entry table and its length) and from what the run itself has
// placed since, never from what it has written: so a plan made without writing anything
// is exactly what the run that writes does.
#pragma once

#include <cstdint>
#include <optional>

#include "archive/archive_format.h"
#include "archive/occupied_ranges.h"
#include "archive/prepared_file.h"

namespace ldporter {

enum class Placement {
  kInPlace,           // over the entry's old slot, which it fits
  kAppended,          // at the end of the archive
  kTooFarPastTheEnd,  // its data or its record would land far past the end of the file (a damaged table)
};

struct FilePlacement {
  Placement Where = Placement::kInPlace;
  std::uint64_t Position = 0;  // of the data
  std::uint64_t Length = 0;    // of the data written there
  EntryRecord Record;          // the entry's record once the data is there
};

class ImportPlanner {
 public:
  ImportPlanner(const EntryTable& table, std::uint64_t archiveLength);

  // The entry that a file's number names, when the table has one.
  std::optional<std::uint32_t> EntryOf(std::int64_t number) const;

  // Where the prepared data of `entry` goes, and its new record. What is placed counts for
  // the files placed after it: an append moves the end the next one begins at, and no
  // later file is written in place over bytes an earlier one was written to.
  FilePlacement Place(std::uint32_t entry, const PreparedFile& file);

  // How much longer the archive is once everything placed so far is written: its new
  // length minus its old one, whatever makes it longer (appends, the padding before them,
  // a slot or a record beyond the old end).
  std::uint64_t Growth() const { return end_ - length_; }

 private:
  bool SlotIsFree(std::uint32_t entry, const EntryRecord& old) const;
  bool FarPastTheEnd(std::uint64_t position) const;
  void Extend(std::uint64_t begin, std::uint64_t length);

  const EntryTable& table_;
  OccupiedRanges occupied_;
  std::uint64_t length_;       // of the archive when the run began
  std::uint64_t firstAppend_;  // where appended data can begin at all
  std::uint64_t appendAt_;     // where the next append begins
  std::uint64_t end_;          // the archive's length once what is placed is written
};

}  // namespace ldporter
