// Pixels of one level of a DDS payload: BC1 (DXT1) and BC3 (DXT5) blocks decoded by the
// DirectX block-compression rules, 32-bit pixels from their B, G, R, A byte order. Prints
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "texture/rgba_image.h"
#include "texture/texture_format.h"

namespace ldporter {

// The level of width × height pixels whose bytes `level` begins with; it holds at least
// LevelSize(kind, width, height) bytes. Blocks at the right and bottom edges are cut to
// the level. Nothing when the image cannot be had.
//
// DXT1 colour blocks whose first colour is at most the second have three colours, the
// third the mean of the two, and transparent black; DXT5 colour blocks always have four.
// Colours and alphas between the stored ones are rounded down, as Pillow has them.
std::optional<RgbaImage> DecodeLevel(TextureKind kind, std::uint32_t width, std::uint32_t height,
                                     std::span<const std::uint8_t> level);

}  // namespace ldporter
