// What a texture's DDS file describes, and the size of the pixel data it carries.
#pragma once

#include <cstdint>
#include <optional>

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

// 4×4 blocks along a side of that many pixels, a last partial block counted whole.
std::uint32_t BlocksAlong(std::uint32_t side);

// A side of the level below one of `side` pixels: half of it, and never less than 1.
std::uint32_t NextLevelSide(std::uint32_t side);

// Bytes of one level of width × height pixels: 4×4 blocks of 8 (DXT1) or 16 (DXT5) bytes,
// partial blocks at the right and bottom edges counted whole; 4 bytes a pixel for RGBA.
// Exact for sides up to 2 to the 30th.
std::uint64_t LevelSize(TextureKind kind, std::uint32_t width, std::uint32_t height);

// Bytes of pixel data over all levels, each level half the size of the one before and
// never less than 1×1; for 32-bit RGBA the full-size level alone. Exact for sides up to
// 2 to the 30th.
std::uint64_t PayloadSize(const DdsShape& shape);

// PayloadSize when it is at most `available` bytes, nothing otherwise; for any 32-bit
// sides and level count, in no more steps than `available` holds levels.
std::optional<std::uint64_t> PayloadSizeWithin(const DdsShape& shape, std::uint64_t available);

}  // namespace ldporter
