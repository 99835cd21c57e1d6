// An image of 8-bit RGBA pixels, the form textures take between DDS and PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ldporter {

struct RgbaImage {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width × Height × 4 bytes: R, G, B, A, rows from the top

  const std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) const {
    return Pixels.data() + (std::size_t{y} * Width + x) * 4;
  }
  std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) { return Pixels.data() + (std::size_t{y} * Width + x) * 4; }

  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

// An image of this size with every byte 0. Throws std::bad_alloc when its bytes cannot be
// had, also when they are more than the address space counts.
RgbaImage BlankRgbaImage(std::uint32_t width, std::uint32_t height);

}  // namespace ldporter
