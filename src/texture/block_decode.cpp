/*
 * Turns the stored bytes of one texture level into R, G, B, A pixels. DecodeLevel obtains the
 * blank image first, then either copies 32-bit pixels with red and blue swapped or walks the level
 * block by block. Each block is decoded into a 16-pixel buffer and copied from there to its place,
 * cut at the image's edges. The loops are driven by the image's size and not by the span's, so the
 * caller must supply enough bytes.
 */
#include "texture/block_decode.h"

#include <array>

#include "common/little_endian.h"
#include "texture/dds_shape.h"

namespace ldporter {
namespace {

constexpr std::uint32_t kBlockSide = 4;
constexpr std::size_t kColourBlockSize = 8;
constexpr std::size_t kAlphaBlockSize = 8;

struct Colour {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;
  std::uint8_t A = 0;
};

using BlockPixels = std::array<Colour, 16>;  // row by row

// 5 and 6 bits widened to 8 by repeating their top bits, so that 0 stays 0 and the
// largest value becomes 255.
Colour ExpandRgb565(std::uint16_t packed) {
  // A red of 16 becomes 128 | 4 = 132, and 31 becomes 248 | 7 = 255.
  const unsigned red = packed >> 11;
  const unsigned green = (packed >> 5) & 0x3F;
  const unsigned blue = packed & 0x1F;
  return {static_cast<std::uint8_t>(red << 3 | red >> 2), static_cast<std::uint8_t>(green << 2 | green >> 4),
          static_cast<std::uint8_t>(blue << 3 | blue >> 2), 0xFF};
}

// (w0 × a + w1 × b) / (w0 + w1), rounded down.
std::uint8_t Mix(unsigned a, unsigned w0, unsigned b, unsigned w1) {
  return static_cast<std::uint8_t>((w0 * a + w1 * b) / (w0 + w1));
}

Colour MixColours(const Colour& a, unsigned w0, const Colour& b, unsigned w1) {
  return {Mix(a.R, w0, b.R, w1), Mix(a.G, w0, b.G, w1), Mix(a.B, w0, b.B, w1), 0xFF};
}

// The block holds two packed colours of 2 bytes each, then 2 bits per pixel that choose from the
// palette, the first pixel in the lowest bits.
void DecodeColourBlock(const std::uint8_t* block, bool alwaysFourColours, BlockPixels& pixels) {
  const std::uint16_t packed0 = LoadLe16(block);
  const std::uint16_t packed1 = LoadLe16(block + 2);
  const Colour c0 = ExpandRgb565(packed0);
  const Colour c1 = ExpandRgb565(packed1);
  std::array<Colour, 4> palette = {c0, c1, {}, {}};
  // The order of the packed values selects the mode, so they are compared before expansion. Equal
  // values take the three-colour branch unless four colours are forced. With reds of 255 and 0,
  // the four-colour branch adds 170 and 85.
  if (alwaysFourColours || packed0 > packed1) {
    palette[2] = MixColours(c0, 2, c1, 1);
    palette[3] = MixColours(c0, 1, c1, 2);
  } else {
    palette[2] = MixColours(c0, 1, c1, 1);
    palette[3] = {0, 0, 0, 0};
  }
  const std::uint32_t indices = LoadLe32(block + 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = palette[(indices >> (2 * i)) & 3];
}

void DecodeAlphaBlock(const std::uint8_t* block, BlockPixels& pixels) {
  const unsigned a0 = block[0];
  const unsigned a1 = block[1];
  std::array<std::uint8_t, 8> alphas = {static_cast<std::uint8_t>(a0), static_cast<std::uint8_t>(a1)};
  // With 255 and 0 the weights run from 6:1 to 1:6, giving 218 down to 36. In the other branch
  // they run from 4:1 to 1:4, and the last two entries are fixed at 0 and 255.
  if (a0 > a1) {
    for (unsigned i = 2; i < 8; ++i) alphas[i] = Mix(a0, 8 - i, a1, i - 1);
  } else {
    for (unsigned i = 2; i < 6; ++i) alphas[i] = Mix(a0, 6 - i, a1, i - 1);
    alphas[6] = 0;
    alphas[7] = 0xFF;
  }
  // The 16 indices of 3 bits fill 48 bits. They are joined before use because pixel 10 takes bits
  // 30 to 32, which straddle the two loads.
  const std::uint64_t indices = LoadLe32(block + 2) | std::uint64_t{LoadLe16(block + 6)} << 32;
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i].A = alphas[(indices >> (3 * i)) & 7];
}

void DecodeBlock(TextureKind kind, const std::uint8_t* block, BlockPixels& pixels) {
  if (kind == TextureKind::kDxt1) {
    DecodeColourBlock(block, false, pixels);
  } else {
    // The colour half comes second in the block but is decoded first: it overwrites whole pixels
    // with an alpha of 0xFF, which the alpha half then replaces.
    DecodeColourBlock(block + kAlphaBlockSize, true, pixels);
    DecodeAlphaBlock(block, pixels);
  }
}

// The part of the block at (blockX, blockY) that lies inside the image.
void PutBlock(const BlockPixels& pixels, std::uint32_t blockX, std::uint32_t blockY, RgbaImage& image) {
  const std::uint32_t left = blockX * kBlockSide;
  const std::uint32_t top = blockY * kBlockSide;
  // Needs top below Height and left below Width, or the unsigned differences wrap. At a width of 5
  // the second block has left 4, so one column is copied.
  for (std::uint32_t y = 0; y < kBlockSide && y < image.Height - top; ++y) {
    for (std::uint32_t x = 0; x < kBlockSide && x < image.Width - left; ++x) {
      const Colour& colour = pixels[y * kBlockSide + x];
      std::uint8_t* out = image.PixelAt(left + x, top + y);
      out[0] = colour.R;
      out[1] = colour.G;
      out[2] = colour.B;
      out[3] = colour.A;
    }
  }
}

void DecodeBlocks(TextureKind kind, std::span<const std::uint8_t> level, RgbaImage& image) {
  const std::size_t blockSize = kind == TextureKind::kDxt1 ? kColourBlockSize : kAlphaBlockSize + kColourBlockSize;
  const std::uint32_t blocksAcross = BlocksAlong(image.Width);
  const std::uint32_t blocksDown = BlocksAlong(image.Height);
  const std::uint8_t* block = level.data();
  BlockPixels pixels;
  for (std::uint32_t blockY = 0; blockY < blocksDown; ++blockY) {
    for (std::uint32_t blockX = 0; blockX < blocksAcross; ++blockX, block += blockSize) {
      DecodeBlock(kind, block, pixels);
      PutBlock(pixels, blockX, blockY, image);
    }
  }
}

void DecodeBgra(std::span<const std::uint8_t> level, RgbaImage& image) {
  for (std::size_t at = 0; at < image.Pixels.size(); at += 4) {
    image.Pixels[at] = level[at + 2];
    image.Pixels[at + 1] = level[at + 1];
    image.Pixels[at + 2] = level[at];
    image.Pixels[at + 3] = level[at + 3];
  }
}

}  // namespace

std::optional<RgbaImage> DecodeLevel(TextureKind kind, std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> level) {
  std::optional<RgbaImage> image = BlankRgbaImage(width, height);
  if (!image) return std::nullopt;
  if (kind == TextureKind::kRgba32) {
    DecodeBgra(level, *image);
  } else {
    DecodeBlocks(kind, level, *image);
  }
  return image;
}

}  // namespace ldporter
