/*
 * Builds PNG files in memory as chunks of type and data. SimplePng puts a header chunk first, then
 * the caller's chunks, the compressed rows and an empty end chunk, and PngFile turns that list
 * into bytes with lengths and checksums. PngFile writes the chunks as given, in the given order,
 * so a test can hand it a broken sequence.
 */
#include "support/png_builder.h"

#include <zlib.h>

#include <stdexcept>
#include <vector>

namespace ldporter::testing {
namespace {

void AppendBe32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

}  // namespace

PngChunk PngHeaderChunk(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType) {
  PngChunk chunk{"IHDR", {}};
  AppendBe32(chunk.Data, width);
  AppendBe32(chunk.Data, height);
  // Compression method, filter method and interlacing are the three zeros; with two four-byte
  // sizes the chunk has 13 bytes.
  chunk.Data.insert(chunk.Data.end(), {bitDepth, colourType, 0, 0, 0});
  return chunk;
}

PngChunk PngDataChunk(std::span<const Bytes> rows) {
  Bytes raw;
  for (const Bytes& row : rows) {
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  // The worst case, so the output cannot run out of room; compress2 then replaces size with the
  // length really used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  PngChunk chunk{"IDAT", Bytes(size)};
  if (compress2(chunk.Data.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw std::runtime_error("zlib cannot compress the rows");
  }
  chunk.Data.resize(size);
  return chunk;
}

Bytes PngFile(std::span<const PngChunk> chunks) {
  Bytes file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (const PngChunk& chunk : chunks) {
    AppendBe32(file, static_cast<std::uint32_t>(chunk.Data.size()));
    // An offset, since the inserts may move the buffer.
    const std::size_t typeAt = file.size();
    file.insert(file.end(), chunk.Type.begin(), chunk.Type.end());
    file.insert(file.end(), chunk.Data.begin(), chunk.Data.end());
    // The CRC covers the type and the data.
    const uLong crc = crc32(0, file.data() + typeAt, static_cast<uInt>(file.size() - typeAt));
    AppendBe32(file, static_cast<std::uint32_t>(crc));
  }
  return file;
}

Bytes SimplePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                std::span<const Bytes> rows, std::span<const PngChunk> extraChunks) {
  std::vector<PngChunk> chunks = {PngHeaderChunk(width, height, bitDepth, colourType)};
  // PLTE and tRNS must come before the image data.
  chunks.insert(chunks.end(), extraChunks.begin(), extraChunks.end());
  chunks.push_back(PngDataChunk(rows));
  chunks.push_back({"IEND", {}});
  return PngFile(chunks);
}

}  // namespace ldporter::testing
