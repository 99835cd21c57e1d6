// What a texture's DDS file describes, and the size of the pixel data it carries.
#pragma once

#include <cstdint>

#include "texture/texture_format.h"

namespace ldporter {

struct DdsShape {
  TextureKind Kind = TextureKind::kDxt5;
  std::uint32_t Width = 1;
  std::uint32_t Height = 1;
  std::uint32_t LevelCount = 1;  // mip levels in the file, the full-size level included
};

// The levels a DDS file of this kind holds for a texture that stores `storedLevelCount`:
// all of them for block-compressed kinds, with at least the full-size level (a count of 0
// describes none, and a file needs one); the full-size level alone for 32-bit RGBA.
std::uint32_t WrittenLevelCount(TextureKind kind, std::uint32_t storedLevelCount);

// Bytes of pixel data over all levels: 4×4 blocks of 8 (DXT1) or 16 (DXT5) bytes per
// level, each level half the size of the one before and never less than 1×1; or
// width × height × 4 bytes for 32-bit RGBA.
std::uint64_t PayloadSize(const DdsShape& shape);

}  // namespace ldporter
