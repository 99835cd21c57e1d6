/*
 * Picks one fault for an entry: missing stored bytes outrank whatever the decoder said.
 */
#include "archive/entry_fault.h"

namespace ldporter {
namespace {

bool RunsPastTheEnd(const OpenedArchive& archive, const EntryRecord& record) {
  return StoredInFile(archive, record) < record.StoredSize;
}

EntryFault DecodingFault(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kBadRecord: return EntryFault::kBadRecord;
    case DecodeStatus::kLengthMismatch: return EntryFault::kLengthMismatch;
    // Lack of memory is no fault of the entry, so kNone does not prove that it decoded.
    case DecodeStatus::kOk:
    case DecodeStatus::kNoMemory: break;
  }
  return EntryFault::kNone;
}

}  // namespace

EntryFault FaultOf(const OpenedArchive& archive, std::uint32_t entry, DecodeStatus decoding) {
  // Checked first, so even kOk gives kPastEnd when bytes are missing.
  return RunsPastTheEnd(archive, archive.Table.At(entry)) ? EntryFault::kPastEnd : DecodingFault(decoding);
}

}  // namespace ldporter
