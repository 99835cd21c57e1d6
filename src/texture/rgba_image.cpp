#include "texture/rgba_image.h"

#include <new>

namespace ldporter {

RgbaImage BlankRgbaImage(std::uint32_t width, std::uint32_t height) {
  const std::uint64_t pixels = std::uint64_t{width} * height;  // cannot overflow; its bytes can
  RgbaImage image{width, height, {}};
  if (pixels > image.Pixels.max_size() / 4) throw std::bad_alloc();
  image.Pixels.resize(static_cast<std::size_t>(pixels * 4));
  return image;
}

}  // namespace ldporter
