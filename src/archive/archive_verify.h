// Verify: a range of an archive's entries read and decoded exactly as export reads and
// decodes them, writing nothing, with every entry that would not export as stored
// reported; unlike export, it goes on past such an entry.
#pragma once

#include <cstdint>

#include "archive/archive_index.h"
#include "archive/entry_fault.h"
#include "archive/entry_range.h"
#include "texture/texture_census.h"

namespace ldporter {

struct VerifyRequest {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;  // inclusive; the range is clamped to the archive as export clamps it
  bool WithTextures = false;
};

struct CheckedEntry {
  std::uint32_t Entry = 0;
  EntryFault Fault = EntryFault::kNone;
  TextureCensus Textures;  // of a compressed entry that decodes, when textures are asked for
};

// Hears of the range, then of each entry of it in order; not of the entries whose records
// the file does not hold (a table cut short): those read as empty, which never fails.
class VerifyReporter {
 public:
  virtual void RangeClamped(const EntryRange& range) = 0;
  virtual void EntryChecked(const CheckedEntry& entry) = 0;
  // Asked before each entry: true ends the run there, with kStopped.
  virtual bool StopRequested() { return false; }

 protected:
  ~VerifyReporter() = default;
};

// Why a verify run ended.
struct VerifyEnding {
  enum class Reason {
    kFinished,         // every entry of the range was checked
    kEntryUnreadable,  // the archive could not be read at Entry's data
    kNoMemory,         // buffers for Entry could not be had
    kStopped,          // the reporter asked to stop before Entry
  };
  Reason Why = Reason::kFinished;
  std::uint32_t Entry = 0;  // with kEntryUnreadable, kNoMemory and kStopped
};

// An entry whose data runs past the end of the file is reported as such, rather than as
// the decoding failure that the missing bytes cause.
VerifyEnding VerifyEntries(const OpenedArchive& archive, const VerifyRequest& request, VerifyReporter& reporter);

}  // namespace ldporter
