#include "archive/codec/entry_codec.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "archive/archive_format.h"
#include "archive/codec/chunk_records.h"
#include "archive/codec/record_batch.h"
#include "archive/codec/work_state.h"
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

DecodedEntry Failure(DecodeStatus status) { return {status, {}}; }

// Where decoding stands between batches.
struct DecodeCursor {
  std::uint32_t PlainSize = 0;
  std::span<std::uint8_t> Output;  // PlainSize bytes, when the entry is filled at all
  bool Fill = false;               // false when PlainSize is wrong already and only the verdict is sought
  std::size_t Produced = 0;
  std::size_t Guess = kEncodePieceSize;  // what a zlib record decodes to, as the encoder cuts them
};

// Takes up to `limit` records, each placed where it would lie if every zlib record before
// it decoded to the guess. kRecord when the batch is full and more may follow.
RecordWalker::Step GatherBatch(RecordWalker& walker, std::size_t limit, const DecodeCursor& cursor,
                               std::vector<PendingRecord>& batch) {
  batch.clear();
  std::uint64_t guessedAt = cursor.Produced;
  while (batch.size() < limit) {
    const RecordWalker::Step step = walker.Next();
    if (step != RecordWalker::Step::kRecord) return step;
    PendingRecord& record = batch.emplace_back();
    record.Data = walker.Data();
    record.At = guessedAt;
    record.Room = IsZlibRecord(record.Data) ? cursor.Guess : record.Data.size();
    guessedAt += record.Room;
  }
  return RecordWalker::Step::kRecord;
}

// Decodes a batch on the pool, each record at its guessed place, then puts the ones whose
// place proved wrong where they belong. The first failure in file order, as a sequential
// decode meets it, ends the entry; nothing when the batch decoded.
std::optional<DecodeStatus> DecodeBatch(std::vector<PendingRecord>& batch, DecodeCursor& cursor, ThreadPool& pool) {
  const std::span<std::uint8_t> output = cursor.Output;
  pool.ForEach(batch.size(), [&batch, output](std::size_t i) { DecodeAtGuess(batch[i], output); });

  std::vector<PendingRecord*> misplaced;
  std::size_t longestZlib = 0;
  for (PendingRecord& record : batch) {
    if (record.State == WorkState::kNoMemory) return DecodeStatus::kNoMemory;
    if (record.State == WorkState::kFailed) return DecodeStatus::kBadRecord;
    if (record.Length > cursor.PlainSize - cursor.Produced) return DecodeStatus::kLengthMismatch;
    if (IsZlibRecord(record.Data)) longestZlib = std::max(longestZlib, record.Length);
    if (record.At != cursor.Produced || !record.InPlace) misplaced.push_back(&record);
    record.At = cursor.Produced;
    cursor.Produced += record.Length;
  }
  if (longestZlib > 0) cursor.Guess = longestZlib;
  if (!cursor.Fill) return std::nullopt;
  pool.ForEach(misplaced.size(), [&misplaced, output](std::size_t i) { DecodeInPlace(*misplaced[i], output); });
  for (const PendingRecord* record : misplaced) {
    if (record->State == WorkState::kNoMemory) return DecodeStatus::kNoMemory;
  }
  return std::nullopt;
}

// One piece at level 9, kept at its exact length since all of an entry's pieces are held
// at once. Empty when zlib or the memory fails, as `state` then says.
Bytes CompressPiece(ByteView piece, WorkState& state) {
  uLongf length = compressBound(static_cast<uLong>(piece.size()));
  std::optional<Bytes> bound = ZeroedVector(length);
  if (!bound) {
    state = WorkState::kNoMemory;
    return {};
  }
  const int result =
      compress2(bound->data(), &length, piece.data(), static_cast<uLong>(piece.size()), kCompressionLevel);
  if (result != Z_OK) {
    state = result == Z_MEM_ERROR ? WorkState::kNoMemory : WorkState::kFailed;
    return {};
  }
  std::optional<Bytes> exact = ZeroedVector(length);
  if (!exact) {
    state = WorkState::kNoMemory;
    return {};
  }
  std::copy_n(bound->begin(), length, exact->begin());
  return std::move(*exact);
}

EncodedEntry EncodeFailure(EncodeStatus status) { return {status, {}, 0}; }

}  // namespace

std::uint64_t DecodeFootprintBound(std::uint32_t plainSize, unsigned threadCount) {
  // The output (not allocated at all when the records cannot fill it); each thread
  // inflates at most one record aside; a batch of records in flight.
  return plainSize + static_cast<std::uint64_t>(threadCount) * kMaxInflatedRecord +
         BatchLimit(threadCount) * sizeof(PendingRecord);
}

DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool) {
  return DecodeEntry(stored, pool, [](std::uint64_t size) { return UnsetBytes(size); });
}

DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool, const UnsetBytesMaker& makeOutput) {
  if (stored.size() < kLengthFieldSize) return Failure(DecodeStatus::kBadRecord);
  DecodeCursor cursor;
  cursor.PlainSize = LoadLe32(stored.data());
  const ByteView records = stored.subspan(kLengthFieldSize);

  // A PlainSize that the records could never fill is wrong already, so it is not
  // allocated; the walk still runs to find which failure comes first.
  const RecordCensus census = TakeRecordCensus(records);
  cursor.Fill = cursor.PlainSize <= census.Capacity;
  // A decoded entry is one whose records filled every byte of it, so none is set here.
  std::optional<ByteBuffer> output = cursor.Fill ? makeOutput(cursor.PlainSize) : std::optional(ByteBuffer());
  if (!output) return Failure(DecodeStatus::kNoMemory);
  cursor.Output = *output;

  const std::size_t batchLimit = BatchLimit(pool.ThreadCount());
  std::vector<PendingRecord> batch;
  batch.reserve(std::min(batchLimit, census.Records));
  RecordWalker walker(records);
  RecordWalker::Step step = RecordWalker::Step::kRecord;
  while (step == RecordWalker::Step::kRecord) {
    step = GatherBatch(walker, batchLimit, cursor, batch);
    if (const std::optional<DecodeStatus> failure = DecodeBatch(batch, cursor, pool)) return Failure(*failure);
  }
  if (step == RecordWalker::Step::kRunsPastEnd) return Failure(DecodeStatus::kBadRecord);
  if (cursor.Produced != cursor.PlainSize) return Failure(DecodeStatus::kLengthMismatch);
  return {DecodeStatus::kOk, std::move(*output)};
}

std::optional<std::uint32_t> EncodePieceCount(std::size_t plainLength) {
  if (plainLength == 0) return std::nullopt;
  const std::size_t pieces = plainLength / kEncodePieceSize + (plainLength % kEncodePieceSize != 0 ? 1 : 0);
  if (pieces > kMaxEncodePieces) return std::nullopt;
  return static_cast<std::uint32_t>(pieces);
}

EncodedEntry EncodeEntry(std::span<const std::uint8_t> plain, ThreadPool& pool, const StillWanted& stillWanted) {
  const std::optional<std::uint32_t> pieceCount = EncodePieceCount(plain.size());
  if (!pieceCount) return EncodeFailure(EncodeStatus::kRefused);

  std::vector<Bytes> pieces(*pieceCount);
  std::vector<WorkState> states(*pieceCount, WorkState::kDone);
  std::atomic<bool> abandoned{false};  // once one thread hears no, the others need not ask
  pool.ForEach(*pieceCount, [&](std::size_t i) {
    if (abandoned.load() || (stillWanted && !stillWanted())) {
      abandoned = true;
      return;
    }
    const std::size_t at = i * kEncodePieceSize;
    pieces[i] = CompressPiece(plain.subspan(at, std::min(kEncodePieceSize, plain.size() - at)), states[i]);
  });
  if (abandoned.load()) return EncodeFailure(EncodeStatus::kAbandoned);
  // The first piece that failed decides, as in a sequential run. At most 100000 pieces of
  // compressBound(32768) bytes keep every length below 2^32, so they fit the 32-bit fields
  // and a 32-bit size_t.
  std::vector<std::size_t> recordAt(pieces.size());
  std::size_t at = kLengthFieldSize;  // behind PlainSize
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (states[i] == WorkState::kNoMemory) return EncodeFailure(EncodeStatus::kNoMemory);
    if (states[i] == WorkState::kFailed) return EncodeFailure(EncodeStatus::kFailed);
    recordAt[i] = at;
    at += kLengthFieldSize + pieces[i].size();
  }
  const std::size_t encodedLength = at + kLengthFieldSize;  // and the terminator

  std::optional<ByteBuffer> padded = ZeroedBytes(RoundUpToBlock(encodedLength), pool);
  if (!padded) return EncodeFailure(EncodeStatus::kNoMemory);
  EncodedEntry entry{EncodeStatus::kOk, std::move(*padded), static_cast<std::uint32_t>(encodedLength)};
  StoreLe32(entry.Bytes.data(), static_cast<std::uint32_t>(plain.size()));
  // The records copied in by the threads.
  std::uint8_t* const into = entry.Bytes.data();
  pool.ForEach(pieces.size(), [&pieces, &recordAt, into](std::size_t i) {
    StoreLe32(into + recordAt[i], static_cast<std::uint32_t>(pieces[i].size()));
    std::ranges::copy(pieces[i], into + recordAt[i] + kLengthFieldSize);
    Bytes().swap(pieces[i]);  // released once copied
  });
  return entry;  // the terminator and the padding are the zeros left behind the records
}

}  // namespace ldporter
