// The chunked zlib encoding of compressed entries: the plain length, then length-prefixed
// records, each one zlib stream or stored bytes. Works on memory only and prints nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace ldporter {

enum class DecodeStatus {
  kOk,
  kBadRecord,       // a record does not inflate (damaged, too large) or runs past the input
  kLengthMismatch,  // the records add up to another length than PlainSize
};

struct DecodedEntry {
  DecodeStatus Status = DecodeStatus::kBadRecord;
  std::vector<std::uint8_t> Bytes;  // PlainSize bytes when status is kOk, else empty
};

// Decodes the StoredSize bytes of a compressed entry.
DecodedEntry DecodeEntry(std::span<const std::uint8_t> stored);

struct EncodedEntry {
  std::vector<std::uint8_t> Bytes;  // the whole padded entry (Tp bytes), zero after T
  std::uint32_t EncodedLength = 0;  // T: up to and including the terminator
};

// Encodes plain bytes in 32768-byte pieces at zlib level 9. Nothing for empty input, for
// more than 100000 pieces, or when zlib fails.
std::optional<EncodedEntry> EncodeEntry(std::span<const std::uint8_t> plain);

}  // namespace ldporter
