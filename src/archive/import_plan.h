// Where import puts each file's data. Every decision is taken from the archive as it stood
// when the run began (its entry table and its length) and from what the run itself has
// appended since, never from what it has written: so a plan made without writing anything
// is exactly what the run that writes does.
#pragma once

#include <cstdint>
#include <optional>

#include "archive/archive_format.h"
#include "archive/prepared_file.h"

namespace ldporter {

enum class Placement {
  kInPlace,           // over the entry's old slot, which it fits
  kAppended,          // at the end of the archive
  kTooFarPastTheEnd,  // to be appended, but past a declared entry table that runs far beyond the file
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

  // Where the prepared data of `entry` goes, and its new record. An append moves the end
  // that the next one begins at.
  FilePlacement Place(std::uint32_t entry, const PreparedFile& file);

  // How much longer the appends so far make the archive.
  std::uint64_t Growth() const;

 private:
  bool SlotHoldsData(const EntryRecord& old) const;

  const EntryTable& table_;
  std::uint64_t length_;       // of the archive when the run began
  std::uint64_t firstAppend_;  // where appended data can begin at all
  std::uint64_t appendAt_;     // where the next append begins
};

}  // namespace ldporter
