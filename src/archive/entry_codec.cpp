#include "archive/entry_codec.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "archive/archive_format.h"
#include "archive/chunk_records.h"
#include "archive/record_batch.h"
#include "archive/work_state.h"
#include "common/little_endian.h"
#include "common/thread_pool.h"

namespace ldporter {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr int kCompressionLevel = 9;
// Records handed out at once per thread: enough to even out records of unequal cost and
// to keep the threads from waiting for each other at the end of each batch often.
constexpr std::size_t kRecordsPerThread = 64;

std::size_t BatchLimit(unsigned threadCount) { return kRecordsPerThread * threadCount; }

// One piece at level 9, kept at its exact length since all of an entry's pieces are held
// at once. Empty when zlib fails.
Bytes CompressPiece(ByteView piece, WorkState& state) {
  uLongf length = compressBound(static_cast<uLong>(piece.size()));
  Bytes bound(length);
  const int result =
      compress2(bound.data(), &length, piece.data(), static_cast<uLong>(piece.size()), kCompressionLevel);
  if (result != Z_OK) {
    state = result == Z_MEM_ERROR ? WorkState::kNoMemory : WorkState::kFailed;
    return {};
  }
  return Bytes(bound.data(), bound.data() + length);
}

DecodedEntry Failure(DecodeStatus status) { return {status, {}}; }

}  // namespace

std::uint64_t DecodeFootprint(std::span<const std::uint8_t> stored, unsigned threadCount) {
  if (stored.size() < kLengthFieldSize) return 0;
  const std::uint32_t plainSize = LoadLe32(stored.data());
  const RecordCensus census = TakeRecordCensus(stored.subspan(kLengthFieldSize));
  // The output, when it is allocated at all; each thread inflates at most one record aside.
  return (plainSize <= census.Capacity ? plainSize : 0) + static_cast<std::uint64_t>(threadCount) * kMaxInflatedRecord +
         std::min(BatchLimit(threadCount), census.Records) * sizeof(PendingRecord);
}

DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool) {
  if (stored.size() < kLengthFieldSize) return Failure(DecodeStatus::kBadRecord);
  const std::uint32_t plainSize = LoadLe32(stored.data());
  const ByteView records = stored.subspan(kLengthFieldSize);

  // A PlainSize that the records could never fill is wrong already, so it is not
  // allocated; the walk still runs to find which failure comes first.
  const RecordCensus census = TakeRecordCensus(records);
  const bool canFill = plainSize <= census.Capacity;
  ParallelFilledBytes output = ZeroedOnThreads(canFill ? plainSize : 0, pool);
  const std::size_t batchLimit = BatchLimit(pool.ThreadCount());
  std::vector<PendingRecord> batch;
  batch.reserve(std::min(batchLimit, census.Records));
  std::vector<PendingRecord*> misplaced;

  std::size_t produced = 0;
  std::size_t guess = kEncodePieceSize;  // what a zlib record decodes to, as the encoder cuts them
  RecordWalker walker(records);
  RecordWalker::Step step = RecordWalker::Step::kRecord;
  while (step == RecordWalker::Step::kRecord) {
    batch.clear();
    std::uint64_t guessedAt = produced;
    while (batch.size() < batchLimit && (step = walker.Next()) == RecordWalker::Step::kRecord) {
      PendingRecord& record = batch.emplace_back();
      record.Data = walker.Data();
      record.At = guessedAt;
      record.Room = IsZlibRecord(record.Data) ? guess : record.Data.size();
      guessedAt += record.Room;
    }
    pool.ForEach(batch.size(), [&batch, &output](std::size_t i) { DecodeAtGuess(batch[i], output); });

    // Taken in file order, as a sequential decode meets them.
    misplaced.clear();
    std::size_t longestZlib = 0;
    for (PendingRecord& record : batch) {
      if (record.State == WorkState::kNoMemory) throw std::bad_alloc();
      if (record.State == WorkState::kFailed) return Failure(DecodeStatus::kBadRecord);
      if (record.Length > plainSize - produced) return Failure(DecodeStatus::kLengthMismatch);
      if (IsZlibRecord(record.Data)) longestZlib = std::max(longestZlib, record.Length);
      if (record.At != produced || !record.InPlace) misplaced.push_back(&record);
      record.At = produced;
      produced += record.Length;
    }
    if (longestZlib > 0) guess = longestZlib;
    if (!canFill) continue;
    pool.ForEach(misplaced.size(), [&misplaced, &output](std::size_t i) { DecodeInPlace(*misplaced[i], output); });
    for (const PendingRecord* record : misplaced) {
      if (record->State == WorkState::kNoMemory) throw std::bad_alloc();
    }
  }
  if (step == RecordWalker::Step::kRunsPastEnd) return Failure(DecodeStatus::kBadRecord);
  if (produced != plainSize) return Failure(DecodeStatus::kLengthMismatch);
  return {DecodeStatus::kOk, std::move(output)};
}

std::optional<std::uint32_t> EncodePieceCount(std::size_t plainLength) {
  if (plainLength == 0) return std::nullopt;
  const std::size_t pieces = plainLength / kEncodePieceSize + (plainLength % kEncodePieceSize != 0 ? 1 : 0);
  if (pieces > kMaxEncodePieces) return std::nullopt;
  return static_cast<std::uint32_t>(pieces);
}

std::optional<EncodedEntry> EncodeEntry(std::span<const std::uint8_t> plain, ThreadPool& pool) {
  const std::optional<std::uint32_t> pieceCount = EncodePieceCount(plain.size());
  if (!pieceCount) return std::nullopt;

  std::vector<Bytes> pieces(*pieceCount);
  std::vector<WorkState> states(*pieceCount, WorkState::kDone);
  pool.ForEach(*pieceCount, [&](std::size_t i) {
    const std::size_t at = i * kEncodePieceSize;
    try {
      pieces[i] = CompressPiece(plain.subspan(at, std::min(kEncodePieceSize, plain.size() - at)), states[i]);
    } catch (const std::bad_alloc&) {
      states[i] = WorkState::kNoMemory;
    }
  });
  // The first piece that failed decides, as in a sequential run. At most 100000 pieces of
  // compressBound(32768) bytes keep every length below 2^32, so they fit the 32-bit fields
  // and a 32-bit size_t.
  std::vector<std::size_t> recordAt(pieces.size());
  std::size_t at = kLengthFieldSize;  // behind PlainSize
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (states[i] == WorkState::kNoMemory) throw std::bad_alloc();
    if (states[i] == WorkState::kFailed) return std::nullopt;
    recordAt[i] = at;
    at += kLengthFieldSize + pieces[i].size();
  }
  const std::size_t encodedLength = at + kLengthFieldSize;  // and the terminator

  EncodedEntry entry{ZeroedOnThreads(static_cast<std::size_t>(RoundUpToBlock(encodedLength)), pool),
                     static_cast<std::uint32_t>(encodedLength)};
  StoreLe32(entry.Bytes.data(), static_cast<std::uint32_t>(plain.size()));
  // The records copied in by the threads.
  pool.ForEach(pieces.size(), [&](std::size_t i) {
    StoreLe32(entry.Bytes.data() + recordAt[i], static_cast<std::uint32_t>(pieces[i].size()));
    std::ranges::copy(pieces[i], entry.Bytes.data() + recordAt[i] + kLengthFieldSize);
    Bytes().swap(pieces[i]);  // released once copied
  });
  return entry;  // the terminator and the padding are the zeros left behind the records
}

}  // namespace ldporter
