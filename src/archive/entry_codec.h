// The chunked zlib encoding of compressed entries: the plain length, then length-prefixed
// records, each one zlib stream or stored bytes. Works on memory only and prints nothing.
// Running out of memory throws std::bad_alloc; everything allocated is released on the way.
// Records and pieces are independent, so both directions spread them over a thread pool;
// bytes and outcomes are those of taking them one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "common/parallel_filled_bytes.h"

namespace ldporter {

class ThreadPool;

enum class DecodeStatus {
  kOk,
  kBadRecord,       // a record does not inflate (damaged, too large) or runs past the input
  kLengthMismatch,  // the records add up to another length than PlainSize
};

struct DecodedEntry {
  DecodeStatus Status = DecodeStatus::kBadRecord;
  ParallelFilledBytes Bytes;  // PlainSize bytes when status is kOk, else empty
};

// Decodes the StoredSize bytes of a compressed entry. The first failure in file order
// decides the status; an input without a whole PlainSize is a bad record.
DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored, ThreadPool& pool);

// The most DecodeEntry allocates for `stored` on a pool of `threadCount` threads: the
// output and the scratch of the records in flight. Export budgets its window with it.
std::uint64_t DecodeFootprint(std::span<const std::uint8_t> stored, unsigned threadCount);

struct EncodedEntry {
  ParallelFilledBytes Bytes;        // the whole padded entry (Tp bytes), zero after T
  std::uint32_t EncodedLength = 0;  // T: up to and including the terminator
};

inline constexpr std::size_t kEncodePieceSize = 32768;
inline constexpr std::uint32_t kMaxEncodePieces = 100000;

// The number of pieces EncodeEntry cuts `plainLength` bytes into; nothing when it refuses
// that length (0, or more than kMaxEncodePieces pieces). Needs no bytes, so EncodeEntry
// asks it before it touches its input.
std::optional<std::uint32_t> EncodePieceCount(std::size_t plainLength);

// Encodes plain bytes in 32768-byte pieces at zlib level 9. Nothing for a length that
// EncodePieceCount refuses, or when zlib fails.
std::optional<EncodedEntry> EncodeEntry(std::span<const std::uint8_t> plain, ThreadPool& pool);

}  // namespace ldporter
