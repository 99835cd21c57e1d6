#include "texture/png_header.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

namespace ldporter {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkFraming = 12;  // length and type before the data, CRC after it
constexpr std::uint32_t kIhdrLength = 13;
constexpr std::uint32_t kMaxChunkLength = 0x7FFFFFFF;
// Deflate makes at most 1032 bytes of one: no more pixel data comes out of a PNG's
// compressed bytes.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

std::uint32_t LoadBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool IsChunk(const std::uint8_t* type, const char (&name)[5]) { return std::memcmp(type, name, 4) == 0; }

// Channels of a colour type; nothing for a type PNG does not have.
std::optional<unsigned> ChannelsOf(std::uint8_t colourType) {
  switch (colourType) {
    case 0: return 1;  // grey
    case 2: return 3;  // RGB
    case 3: return 1;  // palette index
    case 4: return 2;  // grey and alpha
    case 6: return 4;  // RGBA
    default: return std::nullopt;
  }
}

// The bytes of every IDAT chunk, walking the chunks up to IEND; nothing when a chunk runs
// past the file or the file ends before IEND.
std::optional<std::uint64_t> CompressedDataSize(std::span<const std::uint8_t> file) {
  std::uint64_t compressed = 0;
  std::size_t at = kSignature.size();
  while (file.size() - at >= kChunkFraming) {
    const std::uint32_t length = LoadBe32(&file[at]);
    if (length > kMaxChunkLength || length > file.size() - at - kChunkFraming) return std::nullopt;
    const std::uint8_t* type = &file[at + 4];
    if (IsChunk(type, "IEND")) return compressed;
    if (IsChunk(type, "IDAT")) compressed += length;
    at += kChunkFraming + length;
  }
  return std::nullopt;
}

}  // namespace

PngSize PngImageSize(std::span<const std::uint8_t> file) {
  const std::uint8_t* ihdr = &file[kSignature.size()];
  return {LoadBe32(ihdr + 8), LoadBe32(ihdr + 12)};
}

PngReadOutcome CheckPngHeader(std::span<const std::uint8_t> file) {
  if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin())) {
    return PngReadOutcome::kNotPng;
  }
  if (file.size() < kSignature.size() + kChunkFraming + kIhdrLength) return PngReadOutcome::kDamaged;
  const std::uint8_t* ihdr = &file[kSignature.size()];
  if (LoadBe32(ihdr) != kIhdrLength || !IsChunk(ihdr + 4, "IHDR")) return PngReadOutcome::kDamaged;
  const std::uint32_t width = LoadBe32(ihdr + 8);
  const std::uint32_t height = LoadBe32(ihdr + 12);
  const std::uint8_t bitDepth = ihdr[16];
  const std::optional<unsigned> channels = ChannelsOf(ihdr[17]);
  if (width == 0 || height == 0 || !channels) return PngReadOutcome::kDamaged;
  if (width > kMaxPngSide || height > kMaxPngSide || std::uint64_t{width} * height * 4 > kMaxPngImageBytes) {
    return PngReadOutcome::kTooLarge;
  }
  // Interlaced or not, the rows carry at least every pixel's bits.
  const std::uint64_t pixelBytes = std::uint64_t{width} * height * *channels * bitDepth / 8;
  const std::optional<std::uint64_t> compressed = CompressedDataSize(file);
  if (!compressed || pixelBytes > kMaxDeflateRatio * *compressed) return PngReadOutcome::kDamaged;
  return PngReadOutcome::kRead;
}

}  // namespace ldporter
