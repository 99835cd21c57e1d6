#include "archive/codec/record_batch.h"

#include <zlib.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "archive/codec/chunk_records.h"
#include "archive/codec/record_inflate.h"
#include "common/byte_buffer.h"

namespace ldporter {
namespace {

WorkState StateOf(int zlibResult) {
  if (zlibResult == Z_OK) return WorkState::kDone;
  return zlibResult == Z_MEM_ERROR ? WorkState::kNoMemory : WorkState::kFailed;  // damaged, or too long
}

// A zlib record inflated aside, into the 65536 bytes that bound every record, only for
// its verdict and length.
void LearnLength(PendingRecord& record) {
  std::optional<std::vector<std::uint8_t>> scratch = ZeroedVector(kMaxInflatedRecord);
  record.State = scratch ? StateOf(InflateRecord(record.Data, *scratch, record.Length)) : WorkState::kNoMemory;
}

}  // namespace

void DecodeAtGuess(PendingRecord& record, std::span<std::uint8_t> output) {
  const bool fits = record.At <= output.size() && record.Room <= output.size() - record.At;
  if (!IsZlibRecord(record.Data)) {
    record.Length = record.Data.size();
    if (fits) std::ranges::copy(record.Data, output.data() + record.At);
    record.InPlace = fits;
    return;
  }
  if (fits) {
    const int result =
        InflateRecord(record.Data, output.subspan(static_cast<std::size_t>(record.At), record.Room), record.Length);
    // Out of room means longer than guessed, not damaged: that is learnt aside.
    if (result != Z_BUF_ERROR) {
      record.State = StateOf(result);
      record.InPlace = result == Z_OK;
      return;
    }
  }
  LearnLength(record);
}

void DecodeInPlace(PendingRecord& record, std::span<std::uint8_t> output) {
  const std::span<std::uint8_t> place = output.subspan(static_cast<std::size_t>(record.At), record.Length);
  if (!IsZlibRecord(record.Data)) {
    std::ranges::copy(record.Data, place.data());
  } else {
    std::size_t length = 0;
    record.State = StateOf(InflateRecord(record.Data, place, length));
  }
  record.InPlace = true;
}

}  // namespace ldporter
