/*
 * Collects an entry's records in one buffer and puts the plain size in front only when Build runs.
 * Zlib, Stored and Empty pass through Raw, which writes the length field and then the data. Zlib
 * and Stored also add to the decoded length; Raw and Tail do not, so an entry that uses them
 * directly may need PlainSize to state its size.
 */
#include "support/chunked_entry_builder.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

#include "common/little_endian.h"

namespace ldporter::testing {
namespace {

constexpr std::size_t kPieceSize = 32768;

void AppendLe32(Bytes& out, std::uint32_t value) {
  std::uint8_t word[4];
  StoreLe32(word, value);
  out.insert(out.end(), word, word + 4);
}

}  // namespace

Bytes ZlibCompress(std::span<const std::uint8_t> plain, int level) {
  // compressBound gives the worst case, so the output has room at any level. compress2 then sets
  // size to the length it used, and the resize below cuts off the rest.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes out(size);
  if (compress2(out.data(), &size, plain.data(), static_cast<uLong>(plain.size()), level) != Z_OK) {
    throw std::runtime_error("compress2 failed");
  }
  out.resize(size);
  return out;
}

ChunkedEntryBuilder& ChunkedEntryBuilder::Zlib(std::span<const std::uint8_t> plain, int level) {
  const Bytes stream = ZlibCompress(plain, level);
  decodedLength_ += plain.size();
  return Raw(static_cast<std::uint32_t>(stream.size()), stream);
}

ChunkedEntryBuilder& ChunkedEntryBuilder::Stored(std::span<const std::uint8_t> bytes) {
  decodedLength_ += bytes.size();
  return Raw(static_cast<std::uint32_t>(bytes.size()), bytes);
}

ChunkedEntryBuilder& ChunkedEntryBuilder::Empty() { return Raw(0, {}); }

// The length is not compared with data.size(), which lets a record claim more or fewer bytes than
// it has.
ChunkedEntryBuilder& ChunkedEntryBuilder::Raw(std::uint32_t chunkLength, std::span<const std::uint8_t> data) {
  AppendLe32(records_, chunkLength);
  records_.insert(records_.end(), data.begin(), data.end());
  return *this;
}

ChunkedEntryBuilder& ChunkedEntryBuilder::Tail(std::span<const std::uint8_t> bytes) {
  records_.insert(records_.end(), bytes.begin(), bytes.end());
  return *this;
}

ChunkedEntryBuilder& ChunkedEntryBuilder::PlainSize(std::uint32_t plainSize) {
  plainSize_ = plainSize;
  return *this;
}

// Leaves the builder unchanged, so one builder can give the entry both with and without its
// terminator.
Bytes ChunkedEntryBuilder::Build(bool terminate) const {
  Bytes out;
  AppendLe32(out, plainSize_.value_or(static_cast<std::uint32_t>(decodedLength_)));
  out.insert(out.end(), records_.begin(), records_.end());
  if (terminate) AppendLe32(out, 0);
  return out;
}

Bytes ChunkLikeTheArchives(std::span<const std::uint8_t> plain) {
  ChunkedEntryBuilder builder;
  // 70000 bytes become records of 32768, 32768 and 4464. Empty input gives no record, just a size
  // of 0 and the terminator.
  for (std::size_t at = 0; at < plain.size(); at += kPieceSize) {
    builder.Zlib(plain.subspan(at, std::min(kPieceSize, plain.size() - at)));
  }
  return builder.Build();
}

}  // namespace ldporter::testing
