/*
 * Makes mip levels by averaging pixels, each level computed from the already rounded one before it
 * and not from the full-size image.
 */
#include "texture/mip_chain.h"

#include "texture/dds_shape.h"

namespace ldporter {

std::optional<RgbaImage> NextMipLevel(const RgbaImage& image) {
  std::optional<RgbaImage> made = BlankRgbaImage(NextLevelSide(image.Width), NextLevelSide(image.Height));
  if (!made) return std::nullopt;
  RgbaImage& next = *made;
  // The pixels each next pixel covers: two along a side of more than one pixel, else one.
  const std::uint32_t across = image.Width > 1 ? 2 : 1;
  const std::uint32_t down = image.Height > 1 ? 2 : 1;
  const unsigned count = across * down;
  for (std::uint32_t y = 0; y < next.Height; ++y) {
    for (std::uint32_t x = 0; x < next.Width; ++x) {
      std::uint8_t* out = next.PixelAt(x, y);
      for (std::size_t channel = 0; channel < 4; ++channel) {
        unsigned sum = 0;
        for (std::uint32_t dy = 0; dy < down; ++dy) {
          for (std::uint32_t dx = 0; dx < across; ++dx) sum += image.PixelAt(x * across + dx, y * down + dy)[channel];
        }
        // Adding half the divisor first rounds to nearest: four values summing to 10 give (10 + 2)
        // / 4 = 3, where plain division gives 2.
        out[channel] = static_cast<std::uint8_t>((sum + count / 2) / count);
      }
    }
  }
  return made;
}

std::optional<std::vector<RgbaImage>> MipChain(const RgbaImage& image, std::uint32_t levelCount) {
  std::vector<RgbaImage> levels;
  if (levelCount == 0) return levels;
  std::optional<RgbaImage> level = CopyRgbaImage(image);
  while (level) {
    levels.push_back(std::move(*level));
    // Tested right after the push, so no level beyond the last is computed. A count larger than
    // the image needs is still met, as a 1×1 level yields another 1×1 level.
    if (levels.size() == levelCount) return levels;
    level = NextMipLevel(levels.back());
  }
  return std::nullopt;
}

}  // namespace ldporter
