// PNG files for tests, made chunk by chunk with zlib, independent of the PNG code under
// test: every colour type and bit depth, and damaged ones.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "support/bytes.h"

namespace ldporter::testing {

struct PngChunk {
  std::string Type;  // four letters
  Bytes Data;
};

// The IHDR chunk of an image that is not interlaced.
PngChunk PngHeaderChunk(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType);

// One IDAT chunk: the rows, each given without its filter byte, compressed as filter 0 rows.
PngChunk PngDataChunk(std::span<const Bytes> rows);

// The signature, then each chunk with its length and CRC; IEND is up to the caller.
Bytes PngFile(std::span<const PngChunk> chunks);

// A whole file: IHDR, the extra chunks (PLTE, tRNS), the rows in one IDAT, IEND.
Bytes SimplePng(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                std::span<const Bytes> rows, std::span<const PngChunk> extraChunks = {});

}  // namespace ldporter::testing
