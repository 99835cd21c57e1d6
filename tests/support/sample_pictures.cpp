/*
 * Paints a picture in two passes: first the background pixel by pixel, gradient or white square,
 * then the label from a 5×7 bitmap font enlarged by a whole factor. The result depends on the
 * arguments alone, so a second call with the same ones gives the picture again for comparison.
 */
#include "support/sample_pictures.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace ldporter::testing {
namespace {

constexpr std::uint32_t kGlyphWidth = 5;
constexpr std::uint32_t kGlyphHeight = 7;
// One blank column keeps neighbouring letters apart.
constexpr std::uint32_t kGlyphPitch = kGlyphWidth + 1;

struct Glyph {
  char Character;
  std::array<std::uint8_t, kGlyphHeight> Rows;  // the top 5 bits of each, left to right
};

// In T, 0xF8 sets the five columns of the bar and 0x20 the middle column of the stem.
constexpr Glyph kFont[] = {
    {'A', {0x70, 0x88, 0x88, 0xF8, 0x88, 0x88, 0x88}}, {'B', {0xF0, 0x88, 0x88, 0xF0, 0x88, 0x88, 0xF0}},
    {'D', {0xF0, 0x88, 0x88, 0x88, 0x88, 0x88, 0xF0}}, {'G', {0x70, 0x88, 0x80, 0xB8, 0x88, 0x88, 0x78}},
    {'R', {0xF0, 0x88, 0x88, 0xF0, 0xA0, 0x90, 0x88}}, {'T', {0xF8, 0x20, 0x20, 0x20, 0x20, 0x20, 0x20}},
    {'X', {0x88, 0x88, 0x50, 0x20, 0x50, 0x88, 0x88}}, {'1', {0x20, 0x60, 0x20, 0x20, 0x20, 0x20, 0x70}},
    {'5', {0xF8, 0x80, 0xF0, 0x08, 0x08, 0x88, 0x70}},
};

const Glyph& GlyphOf(char character) {
  for (const Glyph& glyph : kFont) {
    if (glyph.Character == character) return glyph;
  }
  throw std::invalid_argument("the sample font has no such character");
}

void SetPixel(RgbaImage& image, std::uint32_t x, std::uint32_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
              std::uint8_t a) {
  std::uint8_t* pixel = image.PixelAt(x, y);
  pixel[0] = r;
  pixel[1] = g;
  pixel[2] = b;
  pixel[3] = a;
}

// Multiplies before dividing, so the last position gives exactly 255 and position 32 of 64 gives
// 129. A length of 1 gives 0 instead of a division by zero.
std::uint8_t Ramp(std::uint32_t at, std::uint32_t length) {
  return static_cast<std::uint8_t>(length > 1 ? 255 * at / (length - 1) : 0);
}

void DrawLabel(RgbaImage& image, std::string_view label) {
  const auto characters = static_cast<std::uint32_t>(label.size());
  // The label must not be empty, as its length is part of a divisor. DXT1 on 64×64 gets min(64 /
  // 24, 32 / 8) = 2, which puts it at left 8, top 9. The min calls below keep the unsigned
  // subtractions from wrapping when the label is larger than its space.
  const std::uint32_t scale = std::max<std::uint32_t>(
      1, std::min(image.Width / (kGlyphPitch * characters), image.Height / 2 / (kGlyphHeight + 1)));
  const std::uint32_t left = (image.Width - std::min(image.Width, kGlyphPitch * characters * scale)) / 2;
  const std::uint32_t top = (image.Height / 2 - std::min(image.Height / 2, kGlyphHeight * scale)) / 2;
  for (std::uint32_t i = 0; i < characters; ++i) {
    const Glyph& glyph = GlyphOf(label[i]);
    for (std::uint32_t y = 0; y < kGlyphHeight * scale; ++y) {
      for (std::uint32_t x = 0; x < kGlyphWidth * scale; ++x) {
        const std::uint32_t pixelX = left + (i * kGlyphPitch) * scale + x;
        const std::uint32_t pixelY = top + y;
        // At scale 2, an x of 2 or 3 tests 0x40, the glyph's second column.
        const bool ink = (glyph.Rows[y / scale] & (0x80 >> (x / scale))) != 0;
        if (ink && pixelX < image.Width && pixelY < image.Height) SetPixel(image, pixelX, pixelY, 0, 0, 0, 255);
      }
    }
  }
}

}  // namespace

RgbaImage SamplePicture(std::uint32_t width, std::uint32_t height, std::string_view label, bool fading) {
  RgbaImage image = BlankRgbaImage(width, height).value();
  // At least 1, since a side under 8 would make this divisor 0.
  const std::uint32_t square = std::max<std::uint32_t>(1, std::min(width, height) / 8);
  for (std::uint32_t y = 0; y < height; ++y) {
    const auto alpha = static_cast<std::uint8_t>(fading ? 255 - 159 * Ramp(y, height) / 255 : 255);
    for (std::uint32_t x = 0; x < width; ++x) {
      const bool whiteSquare = y >= height / 2 && (x / square + y / square) % 2 == 0;
      if (whiteSquare) {
        SetPixel(image, x, y, 255, 255, 255, alpha);
      } else {
        SetPixel(image, x, y, Ramp(x, width), Ramp(y, height), 96, alpha);
      }
    }
  }
  // Drawn last, so that the ink replaces both the background and its faded alpha.
  DrawLabel(image, label);
  return image;
}

}  // namespace ldporter::testing
