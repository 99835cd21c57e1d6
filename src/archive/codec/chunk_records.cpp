/*
 * Steps through length-prefixed records without copying them, and bounds from their lengths what
 * they can decode to.
 */
#include "archive/codec/chunk_records.h"

#include <algorithm>

#include "common/little_endian.h"

namespace ldporter {

// `data` must not be empty; the walker's records never are.
bool IsZlibRecord(std::span<const std::uint8_t> data) { return data.front() == 0x78; }

RecordWalker::Step RecordWalker::Next() {
  while (rest_.size() >= kLengthFieldSize) {
    const std::uint32_t chunkLength = LoadLe32(rest_.data());
    rest_ = rest_.subspan(kLengthFieldSize);
    // Tested before the record is cut, since first() needs a length within the span.
    if (chunkLength > rest_.size()) return Step::kRunsPastEnd;
    if (chunkLength == 0) continue;
    data_ = rest_.first(chunkLength);
    rest_ = rest_.subspan(chunkLength);
    return Step::kRecord;
  }
  return Step::kEnd;
}

RecordCensus TakeRecordCensus(std::span<const std::uint8_t> records) {
  RecordCensus census;
  RecordWalker walker(records);
  while (walker.Next() == RecordWalker::Step::kRecord) {
    ++census.Records;
    if (IsZlibRecord(walker.Data())) {
      // A zlib record of 10 bytes counts 10320; one of 100 bytes would give 103200 and is capped
      // at 65536.
      census.Capacity += std::min<std::uint64_t>(kMaxInflatedRecord, kMaxDeflateRatio * walker.Data().size());
    } else {
      census.Capacity += walker.Data().size();
    }
  }
  return census;
}

}  // namespace ldporter
