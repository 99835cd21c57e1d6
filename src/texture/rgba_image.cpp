/*
 * Allocates images through ZeroedVector, so that missing memory shows as an empty optional.
 */
#include "texture/rgba_image.h"

#include <algorithm>
#include <limits>

#include "common/byte_buffer.h"

namespace ldporter {

std::optional<RgbaImage> BlankRgbaImage(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t pixelCount = std::uint64_t{width} * height;  // cannot overflow; its bytes can
  // Past this bound the multiplication by 4 would wrap and give a buffer too small.
  if (pixelCount > std::numeric_limits<std::uint64_t>::max() / 4) return std::nullopt;
  std::optional<std::vector<std::uint8_t>> pixels = ZeroedVector(pixelCount * 4);
  if (!pixels) return std::nullopt;
  return RgbaImage{width, height, std::move(*pixels)};
}

std::optional<RgbaImage> CopyRgbaImage(const RgbaImage& image) {
  std::optional<RgbaImage> copy = BlankRgbaImage(image.Width, image.Height);
  // The source must hold no more than Width × Height × 4 bytes, the size of the destination.
  if (copy) std::copy(image.Pixels.begin(), image.Pixels.end(), copy->Pixels.begin());
  return copy;
}

}  // namespace ldporter
