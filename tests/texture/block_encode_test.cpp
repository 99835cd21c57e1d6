#include "texture/block_encode.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "texture/block_decode.h"
#include "texture/dds_shape.h"

namespace ldporter {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

Bytes Encoded(TextureKind kind, const RgbaImage& image) {
  Bytes level(static_cast<std::size_t>(LevelSize(kind, image.Width, image.Height)));
  EncodeLevel(kind, image, level);
  return level;
}

Pixel PixelOf(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

void SetPixel(RgbaImage& image, std::uint32_t x, std::uint32_t y, const Pixel& pixel) {
  std::copy(pixel.begin(), pixel.end(), image.PixelAt(x, y));
}

TEST(EncodeLevelTest, Rgba32IsWrittenBlueGreenRedAlpha) {
  RgbaImage image = BlankRgbaImage(2, 1).value();
  SetPixel(image, 0, 0, {1, 2, 3, 4});
  SetPixel(image, 1, 0, {200, 150, 100, 50});
  EXPECT_EQ(Encoded(TextureKind::kRgba32, image), (Bytes{3, 2, 1, 4, 100, 150, 200, 50}));
}

// One colour throughout a block comes back within 1 of each channel, for every value of
// each channel: the colours' bits and channels are where the decoder looks for them.
TEST(EncodeLevelTest, SolidBlocksComeBackWithinOne) {
  for (TextureKind kind : {TextureKind::kDxt1, TextureKind::kDxt5}) {
    for (unsigned value = 0; value < 256; ++value) {
      const Pixel colour = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(255 - value),
                            static_cast<std::uint8_t>(value * 7), static_cast<std::uint8_t>(value)};
      RgbaImage image = BlankRgbaImage(4, 4).value();
      for (std::uint32_t i = 0; i < 16; ++i) SetPixel(image, i % 4, i / 4, colour);
      const Pixel back = PixelOf(DecodeLevel(kind, 4, 4, Encoded(kind, image)).value(), 2, 1);
      for (std::size_t channel = 0; channel < 3; ++channel) {
        EXPECT_LE(std::abs(back[channel] - colour[channel]), 1) << "value " << value << ", channel " << channel;
      }
      EXPECT_EQ(back[3], kind == TextureKind::kDxt5 ? colour[3] : 255) << "value " << value;
    }
  }
}

// A level smaller than a block, or with a partial block at its edges, is filled out with
// copies of its last column and row: those decode as the pixels they copy.
TEST(EncodeLevelTest, EdgeBlocksRepeatTheEdgePixels) {
  for (TextureKind kind : {TextureKind::kDxt1, TextureKind::kDxt5}) {
    RgbaImage image = BlankRgbaImage(5, 3).value();
    for (std::uint32_t y = 0; y < 3; ++y) {
      for (std::uint32_t x = 0; x < 5; ++x) {
        SetPixel(image, x, y,
                 {static_cast<std::uint8_t>(40 + 50 * x), static_cast<std::uint8_t>(200 - 60 * y), 90, 255});
      }
    }
    const RgbaImage blocks = DecodeLevel(kind, 8, 4, Encoded(kind, image)).value();
    for (std::uint32_t y = 0; y < 4; ++y) {
      for (std::uint32_t x = 0; x < 8; ++x) {
        EXPECT_EQ(PixelOf(blocks, x, y), PixelOf(blocks, std::min(x, 4U), std::min(y, 2U))) << x << "," << y;
      }
    }
    RgbaImage onePixel = BlankRgbaImage(1, 1).value();
    SetPixel(onePixel, 0, 0, {240, 20, 90, 255});
    const RgbaImage block = DecodeLevel(kind, 4, 4, Encoded(kind, onePixel)).value();
    for (std::uint32_t i = 1; i < 16; ++i) EXPECT_EQ(PixelOf(block, i % 4, i / 4), PixelOf(block, 0, 0)) << i;
  }
}

TEST(EncodeLevelTest, Dxt1KeepsNoAlphaAndDxt5KeepsIt) {
  RgbaImage image = BlankRgbaImage(4, 4).value();
  for (std::uint32_t i = 0; i < 16; ++i)
    SetPixel(image, i % 4, i / 4, {255, 255, 255, static_cast<std::uint8_t>(17 * i)});
  const RgbaImage dxt1 = DecodeLevel(TextureKind::kDxt1, 4, 4, Encoded(TextureKind::kDxt1, image)).value();
  const RgbaImage dxt5 = DecodeLevel(TextureKind::kDxt5, 4, 4, Encoded(TextureKind::kDxt5, image)).value();
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(PixelOf(dxt1, i % 4, i / 4), (Pixel{255, 255, 255, 255})) << i;
    // 16 alphas on 8 steps from 0 to 255: none more than half a step away.
    EXPECT_LE(std::abs(PixelOf(dxt5, i % 4, i / 4)[3] - static_cast<int>(17 * i)), 19) << i;
  }
}

}  // namespace
}  // namespace ldporter
