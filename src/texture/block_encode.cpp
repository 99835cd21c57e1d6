#include "texture/block_encode.h"

#include <algorithm>
#include <array>

#include <stb_dxt.h>

#include "texture/dds_shape.h"

namespace ldporter {
namespace {

constexpr std::uint32_t kBlockSide = 4;

// 16 pixels of R, G, B, A, row by row; aligned as stb_dxt reads them, a word a pixel.
struct alignas(4) SourceBlock {
  std::array<std::uint8_t, 64> Bytes;
};

// The block at (left, top), edge pixels repeated where it reaches past the image. DXT1
// keeps no alpha, and stb_dxt wants it the same throughout the block then.
void GatherBlock(const RgbaImage& image, std::uint32_t left, std::uint32_t top, bool opaque, SourceBlock& block) {
  const std::uint32_t lastX = image.Width - 1 - left;  // in the block
  const std::uint32_t lastY = image.Height - 1 - top;
  for (std::uint32_t y = 0; y < kBlockSide; ++y) {
    for (std::uint32_t x = 0; x < kBlockSide; ++x) {
      const std::uint8_t* pixel = image.PixelAt(left + std::min(x, lastX), top + std::min(y, lastY));
      const std::size_t at = std::size_t{y * kBlockSide + x} * 4;
      std::copy_n(pixel, 4, block.Bytes.begin() + static_cast<std::ptrdiff_t>(at));
      if (opaque) block.Bytes[at + 3] = 0xFF;
    }
  }
}

void EncodeBlocks(TextureKind kind, const RgbaImage& image, std::span<std::uint8_t> out) {
  const bool withAlpha = kind == TextureKind::kDxt5;
  const std::size_t blockSize = withAlpha ? 16 : 8;
  std::uint8_t* to = out.data();
  SourceBlock block{};
  for (std::uint32_t blockY = 0; blockY < BlocksAlong(image.Height); ++blockY) {
    for (std::uint32_t blockX = 0; blockX < BlocksAlong(image.Width); ++blockX) {
      GatherBlock(image, blockX * kBlockSide, blockY * kBlockSide, !withAlpha, block);
      stb_compress_dxt_block(to, block.Bytes.data(), withAlpha ? 1 : 0, STB_DXT_HIGHQUAL);
      to += blockSize;
    }
  }
}

void EncodeBgra(const RgbaImage& image, std::span<std::uint8_t> out) {
  for (std::size_t at = 0; at < image.Pixels.size(); at += 4) {
    out[at] = image.Pixels[at + 2];
    out[at + 1] = image.Pixels[at + 1];
    out[at + 2] = image.Pixels[at];
    out[at + 3] = image.Pixels[at + 3];
  }
}

}  // namespace

void EncodeLevel(TextureKind kind, const RgbaImage& image, std::span<std::uint8_t> out) {
  if (kind == TextureKind::kRgba32) {
    EncodeBgra(image, out);
  } else {
    EncodeBlocks(kind, image, out);
  }
}

}  // namespace ldporter
