// Why an entry would not export as stored: the names verify reports and export's
// front ends tell, decided in one place.
#pragma once

#include "archive/archive_index.h"
#include "archive/codec/entry_codec.h"

namespace ldporter {

enum class EntryFault {
  kNone,
  kBadRecord,       // a record does not inflate, or runs past the entry's data
  kLengthMismatch,  // the records add up to another length than the entry's own length field
  kPastEnd,         // part of its data lies past the end of the archive
};

// The fault of `entry`, whose data decoded with `decoding`: data past the end of the file
// is told as such, rather than as the decoding failure that the missing bytes cause.
EntryFault FaultOf(const OpenedArchive& archive, std::uint32_t entry, DecodeStatus decoding);

}  // namespace ldporter
