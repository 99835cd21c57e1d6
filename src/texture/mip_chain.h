// Smaller levels of a texture made from its full-size image with a box filter. Prints
// nothing; gives nothing when an image cannot be had.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "texture/rgba_image.h"

namespace ldporter {

// The level below `image`: half its width and height, never less than 1. Each pixel is the
// mean, rounded to nearest (halves up), of the 2×2 pixels it covers, channel by channel;
// of the 2 pixels along the other side where a side is already 1, and a copy of the one
// pixel of a 1×1 image. An odd last row or column is left out, as halving drops it.
std::optional<RgbaImage> NextMipLevel(const RgbaImage& image);

// `levelCount` levels, the first a copy of `image`, each next one the box filter of the
// one before.
std::optional<std::vector<RgbaImage>> MipChain(const RgbaImage& image, std::uint32_t levelCount);

}  // namespace ldporter
