#include "archive/entry_codec.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "archive/archive_format.h"
#include "common/little_endian.h"

namespace ldporter {
namespace {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr std::size_t kLengthFieldSize = 4;  // PlainSize and every ChunkLength
constexpr std::uint8_t kZlibFirstByte = 0x78;
constexpr std::size_t kMaxInflatedRecord = 65536;
constexpr int kCompressionLevel = 9;

bool IsZlibRecord(ByteView data) { return data.front() == kZlibFirstByte; }

// Walks the records in file order, passing over empty ones. Fewer than 4 bytes left end
// the walk; a ChunkLength longer than what is left ends it as a failure, and the walk is
// not to be taken further after that.
class RecordWalker {
 public:
  enum class Step { kRecord, kEnd, kRunsPastEnd };

  explicit RecordWalker(ByteView records) : rest_(records) {}

  Step Next() {
    while (rest_.size() >= kLengthFieldSize) {
      const std::uint32_t chunkLength = LoadLe32(rest_.data());
      rest_ = rest_.subspan(kLengthFieldSize);
      if (chunkLength > rest_.size()) return Step::kRunsPastEnd;
      if (chunkLength == 0) continue;
      data_ = rest_.first(chunkLength);
      rest_ = rest_.subspan(chunkLength);
      return Step::kRecord;
    }
    return Step::kEnd;
  }

  // The data of the record that Next() has just stepped onto.
  ByteView Data() const { return data_; }

 private:
  ByteView rest_;
  ByteView data_;
};

// The most the records can decode to, from their lengths alone, up to the first record
// that runs past the end.
std::uint64_t DecodeCapacity(ByteView records) {
  std::uint64_t capacity = 0;
  RecordWalker walker(records);
  while (walker.Next() == RecordWalker::Step::kRecord) {
    capacity += IsZlibRecord(walker.Data()) ? kMaxInflatedRecord : walker.Data().size();
  }
  return capacity;
}

// What one record decodes to: a zlib record inflated into `scratch`, which bounds its
// size, or the stored bytes themselves. Nothing when a zlib record does not inflate.
std::optional<ByteView> DecodeRecord(ByteView data, std::span<std::uint8_t> scratch) {
  if (!IsZlibRecord(data)) return data;
  uLongf length = static_cast<uLongf>(scratch.size());
  const int result = uncompress(scratch.data(), &length, data.data(), static_cast<uLong>(data.size()));
  if (result == Z_MEM_ERROR) throw std::bad_alloc();  // short of memory, not a damaged record
  if (result != Z_OK) return std::nullopt;
  return scratch.first(length);
}

// One piece at level 9, kept at its exact length since all of an entry's pieces are held
// at once.
std::optional<Bytes> CompressPiece(ByteView piece) {
  uLongf length = compressBound(static_cast<uLong>(piece.size()));
  Bytes bound(length);
  const int result =
      compress2(bound.data(), &length, piece.data(), static_cast<uLong>(piece.size()), kCompressionLevel);
  if (result == Z_MEM_ERROR) throw std::bad_alloc();
  if (result != Z_OK) return std::nullopt;
  return Bytes(bound.data(), bound.data() + length);
}

DecodedEntry Failure(DecodeStatus status) { return {status, {}}; }

}  // namespace

DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored) {
  if (stored.size() < kLengthFieldSize) return Failure(DecodeStatus::kBadRecord);
  const std::uint32_t plainSize = LoadLe32(stored.data());
  const ByteView records = stored.subspan(kLengthFieldSize);

  // A PlainSize that the records could never fill is wrong already, so it is not
  // allocated; the walk still runs to find which failure comes first.
  const bool canFill = plainSize <= DecodeCapacity(records);
  Bytes output(canFill ? plainSize : 0);
  Bytes scratch(kMaxInflatedRecord);
  std::size_t produced = 0;
  RecordWalker walker(records);
  for (;;) {
    const RecordWalker::Step step = walker.Next();
    if (step == RecordWalker::Step::kEnd) break;
    if (step == RecordWalker::Step::kRunsPastEnd) return Failure(DecodeStatus::kBadRecord);
    const std::optional<ByteView> decoded = DecodeRecord(walker.Data(), scratch);
    if (!decoded) return Failure(DecodeStatus::kBadRecord);
    if (decoded->size() > plainSize - produced) return Failure(DecodeStatus::kLengthMismatch);
    if (canFill) std::ranges::copy(*decoded, output.data() + produced);
    produced += decoded->size();
  }
  if (produced != plainSize) return Failure(DecodeStatus::kLengthMismatch);
  return {DecodeStatus::kOk, std::move(output)};
}

std::optional<std::uint32_t> EncodePieceCount(std::size_t plainLength) {
  if (plainLength == 0) return std::nullopt;
  const std::size_t pieces = plainLength / kEncodePieceSize + (plainLength % kEncodePieceSize != 0 ? 1 : 0);
  if (pieces > kMaxEncodePieces) return std::nullopt;
  return static_cast<std::uint32_t>(pieces);
}

std::optional<EncodedEntry> EncodeEntry(std::span<const std::uint8_t> plain) {
  const std::optional<std::uint32_t> pieceCount = EncodePieceCount(plain.size());
  if (!pieceCount) return std::nullopt;

  std::vector<Bytes> pieces;
  pieces.reserve(*pieceCount);
  std::uint64_t encodedLength = 2 * kLengthFieldSize;  // PlainSize and the terminator
  for (std::size_t at = 0; at < plain.size(); at += kEncodePieceSize) {
    std::optional<Bytes> piece = CompressPiece(plain.subspan(at, std::min(kEncodePieceSize, plain.size() - at)));
    if (!piece) return std::nullopt;
    encodedLength += kLengthFieldSize + piece->size();
    pieces.push_back(std::move(*piece));
  }

  // At most 100000 pieces of compressBound(32768) bytes keep both lengths below 2^32, so
  // they fit the 32-bit fields and a 32-bit size_t.
  EncodedEntry entry{Bytes(static_cast<std::size_t>(RoundUpToBlock(encodedLength))),
                     static_cast<std::uint32_t>(encodedLength)};
  StoreLe32(entry.Bytes.data(), static_cast<std::uint32_t>(plain.size()));
  std::uint8_t* out = entry.Bytes.data() + kLengthFieldSize;
  for (const Bytes& piece : pieces) {
    StoreLe32(out, static_cast<std::uint32_t>(piece.size()));
    out = std::ranges::copy(piece, out + kLengthFieldSize).out;
  }
  return entry;  // the terminator and the padding are the zeros left behind the records
}

}  // namespace ldporter
