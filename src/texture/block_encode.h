// One level of a DDS payload from its pixels: DXT1 and DXT5 blocks by stb_dxt in its
// high-quality mode, 32-bit pixels in their B, G, R, A byte order. Prints nothing.
#pragma once

#include <cstdint>
#include <span>

#include "texture/rgba_image.h"
#include "texture/texture_format.h"

namespace ldporter {

// Writes the level's LevelSize(kind, image.Width, image.Height) bytes to the start of
// `out`, which holds at least that many. A block that reaches past the right or bottom
// edge is filled out by repeating the last column and row of pixels. DXT1 blocks are
// opaque: they keep no alpha (stb_dxt makes four-colour blocks only).
void EncodeLevel(TextureKind kind, const RgbaImage& image, std::span<std::uint8_t> out);

}  // namespace ldporter
