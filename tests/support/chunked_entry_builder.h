// Builds the stored bytes of compressed entries record by record, damaged ones included,
// with real zlib. For tests, the sample-archive tool and the benchmarks.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "support/bytes.h"

namespace ldporter::testing {

class ChunkedEntryBuilder {
 public:
  // A record holding one zlib stream of `plain` (compress2 at `level`).
  ChunkedEntryBuilder& Zlib(std::span<const std::uint8_t> plain, int level = 9);
  // A record of stored bytes, which decode to themselves.
  ChunkedEntryBuilder& Stored(std::span<const std::uint8_t> bytes);
  // An empty record (length 0).
  ChunkedEntryBuilder& Empty();
  // A record with any length field and any data, for damaged entries.
  ChunkedEntryBuilder& Raw(std::uint32_t chunkLength, std::span<const std::uint8_t> data);
  // Bytes appended as they are, after the records (a cut-off tail, say).
  ChunkedEntryBuilder& Tail(std::span<const std::uint8_t> bytes);
  // PlainSize to write; without it, the sum of what the records decode to.
  ChunkedEntryBuilder& PlainSize(std::uint32_t plainSize);

  // PlainSize followed by the records and, with `terminate`, the terminator (an empty
  // record) that the archives' entries end with. The zero padding up to a multiple of
  // 2048 that follows it in an archive is not part of StoredSize.
  Bytes Build(bool terminate = true) const;

 private:
  Bytes records_;
  std::uint64_t decodedLength_ = 0;
  std::optional<std::uint32_t> plainSize_;
};

// The StoredSize bytes of an entry as the archives hold it: 32768-byte pieces at level 9,
// then the terminator.
Bytes ChunkLikeTheArchives(std::span<const std::uint8_t> plain);

// zlib's compress2 of `plain`.
Bytes ZlibCompress(std::span<const std::uint8_t> plain, int level = 9);

}  // namespace ldporter::testing
