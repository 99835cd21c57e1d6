#include "texture/dds_shape.h"

#include <algorithm>

namespace ldporter {
namespace {

// A level is made of units: 4×4 blocks, or single pixels for RGBA.
std::uint64_t UnitBytes(TextureKind kind) {
  switch (kind) {
    case TextureKind::kDxt1: return 8;
    case TextureKind::kDxt5: return 16;
    case TextureKind::kRgba32: return 4;
  }
  return 16;
}

// Below 2 to the 64th for any two 32-bit sides, where the level's bytes may not be.
std::uint64_t UnitCount(TextureKind kind, std::uint32_t width, std::uint32_t height) {
  if (kind == TextureKind::kRgba32) return std::uint64_t{width} * height;
  return std::uint64_t{BlocksAlong(width)} * BlocksAlong(height);
}

std::uint32_t StoredLevelCount(const DdsShape& shape) {
  return shape.Kind == TextureKind::kRgba32 ? 1 : shape.LevelCount;
}

}  // namespace

std::uint32_t WrittenLevelCount(TextureKind kind, std::uint32_t storedLevelCount) {
  if (kind == TextureKind::kRgba32) return 1;
  return std::max<std::uint32_t>(storedLevelCount, 1);
}

std::uint32_t BlocksAlong(std::uint32_t side) { return side / 4 + (side % 4 != 0 ? 1 : 0); }

std::uint32_t NextLevelSide(std::uint32_t side) { return std::max<std::uint32_t>(side / 2, 1); }

std::uint64_t LevelSize(TextureKind kind, std::uint32_t width, std::uint32_t height) {
  return UnitCount(kind, width, height) * UnitBytes(kind);
}

std::uint64_t PayloadSize(const DdsShape& shape) {
  std::uint64_t size = 0;
  std::uint32_t width = shape.Width;
  std::uint32_t height = shape.Height;
  for (std::uint32_t level = 0; level < StoredLevelCount(shape); ++level) {
    size += LevelSize(shape.Kind, width, height);
    width = NextLevelSide(width);
    height = NextLevelSide(height);
  }
  return size;
}

std::optional<std::uint64_t> PayloadSizeWithin(const DdsShape& shape, std::uint64_t available) {
  std::uint64_t size = 0;
  std::uint32_t width = shape.Width;
  std::uint32_t height = shape.Height;
  // Every level takes at least one unit, so a count of levels that cannot fit ends the
  // loop after as many levels as `available` holds units.
  for (std::uint32_t level = 0; level < StoredLevelCount(shape); ++level) {
    const std::uint64_t units = UnitCount(shape.Kind, width, height);
    if (units > (available - size) / UnitBytes(shape.Kind)) return std::nullopt;
    size += units * UnitBytes(shape.Kind);
    width = NextLevelSide(width);
    height = NextLevelSide(height);
  }
  return size;
}

}  // namespace ldporter
