// The chunked zlib encoding of compressed entries: the plain length, then length-prefixed
// records, each one zlib stream or stored bytes. Works on memory only and prints nothing.
// Records and pieces are independent, so both directions spread them over a thread pool;
// bytes and outcomes are those of taking them one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "common/byte_buffer.h"

namespace ldporter {

class ThreadPool;

enum class DecodeStatus {
  kOk,
  kBadRecord,       // a record does not inflate (damaged, too large) or runs past the input
  kLengthMismatch,  // the records add up to another length than PlainSize
  kNoMemory,        // the output, or a record's scratch, could not be had
};

struct DecodedEntry {
  DecodeStatus Status = DecodeStatus::kBadRecord;
  ByteBuffer Bytes;  // PlainSize bytes when status is kOk, else empty
};

// Decodes the StoredSize bytes of a compressed entry into a buffer of PlainSize bytes from
// `makeOutput` (UnsetBytes unless told), which is asked only once the records are known to
// be able to fill it. The first failure in file order decides the status; an input without
// a whole PlainSize is a bad record.
DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool);
DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool, const UnsetBytesMaker& makeOutput);

// The most DecodeEntry allocates on a pool of `threadCount` threads for an entry whose
// length field says `plainSize`: the output and the scratch of the records in flight. It
// needs no more of the entry than that field, so export budgets its window with it before
// the entry is read.
std::uint64_t DecodeFootprintBound(std::uint32_t plainSize, unsigned threadCount);

enum class EncodeStatus {
  kOk,
  kRefused,    // an empty input, or one of more than kMaxEncodePieces pieces
  kFailed,     // zlib failed on a piece
  kNoMemory,   // a piece's or the result's buffer could not be had
  kAbandoned,  // the caller no longer wanted it: the pieces not begun were not encoded
};

struct EncodedEntry {
  EncodeStatus Status = EncodeStatus::kFailed;
  ByteBuffer Bytes;                 // the padded entry, its PaddedLength bytes, zero after EncodedLength
  std::uint32_t EncodedLength = 0;  // up to and including the terminator: what a record's StoredSize says
};

inline constexpr std::size_t kEncodePieceSize = 32768;
inline constexpr std::uint32_t kMaxEncodePieces = 100000;

// The number of pieces EncodeEntry cuts `plainLength` bytes into; nothing when it refuses
// that length (0, or more than kMaxEncodePieces pieces). Needs no bytes, so EncodeEntry
// asks it before it touches its input.
std::optional<std::uint32_t> EncodePieceCount(std::size_t plainLength);

// Asked before each piece whether the encoding is still wanted (by threads at once); an
// empty one always says yes.
using StillWanted = std::function<bool()>;

// Encodes plain bytes in 32768-byte pieces at zlib level 9 and pads the result with zeros
// to a multiple of 2048 bytes (its padded length). Once `stillWanted` says no, no piece is
// begun, and the result is kAbandoned.
EncodedEntry EncodeEntry(std::span<const std::uint8_t> plain, ThreadPool& pool, const StillWanted& stillWanted = {});

}  // namespace ldporter
