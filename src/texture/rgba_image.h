// An image of 8-bit RGBA pixels, the form textures take between DDS and PNG.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ldporter {

struct RgbaImage {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
  std::vector<std::uint8_t> Pixels;  // Width × Height × 4 bytes: R, G, B, A, rows from the top

  std::size_t OffsetOf(std::uint32_t x, std::uint32_t y) const { return (static_cast<std::size_t>(y) * Width + x) * 4; }
  const std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) const { return &Pixels[OffsetOf(x, y)]; }
  std::uint8_t* PixelAt(std::uint32_t x, std::uint32_t y) { return &Pixels[OffsetOf(x, y)]; }

  friend bool operator==(const RgbaImage&, const RgbaImage&) = default;
};

// An image of this size with every byte 0; nothing when its bytes cannot be had, also when
// they are more than the address space counts.
std::optional<RgbaImage> BlankRgbaImage(std::uint32_t width, std::uint32_t height);

// A copy of `image`; nothing when its bytes cannot be had.
std::optional<RgbaImage> CopyRgbaImage(const RgbaImage& image);

}  // namespace ldporter
