/*
 * Maps a fault to its fixed JSON word, giving "none" for kNone and for a value outside the
 * enumerators alike.
 */
#include "kit/entry_fault_key.h"

namespace ldporter::kit {

const char* FaultKey(EntryFault fault) {
  switch (fault) {
    case EntryFault::kBadRecord: return "bad_record";
    case EntryFault::kLengthMismatch: return "length_mismatch";
    case EntryFault::kPastEnd: return "past_end";
    case EntryFault::kNone: break;
  }
  return "none";
}

}  // namespace ldporter::kit
