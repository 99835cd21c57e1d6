#include "archive/entry_fault.h"

namespace ldporter {
namespace {

bool RunsPastTheEnd(const OpenedArchive& archive, const EntryRecord& record) {
  const std::uint64_t position = DataPosition(record, archive.Header.BlockSize);
  const std::uint64_t inFile = position < archive.FileSize ? archive.FileSize - position : 0;
  return record.StoredSize > inFile;
}

EntryFault DecodingFault(DecodeStatus status) {
  switch (status) {
    case DecodeStatus::kBadRecord: return EntryFault::kBadRecord;
    case DecodeStatus::kLengthMismatch: return EntryFault::kLengthMismatch;
    case DecodeStatus::kOk:
    case DecodeStatus::kNoMemory: break;
  }
  return EntryFault::kNone;
}

}  // namespace

EntryFault FaultOf(const OpenedArchive& archive, std::uint32_t entry, DecodeStatus decoding) {
  return RunsPastTheEnd(archive, archive.Table.At(entry)) ? EntryFault::kPastEnd : DecodingFault(decoding);
}

}  // namespace ldporter
