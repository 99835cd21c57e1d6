#include "texture/dds_shape.h"

#include <algorithm>

namespace ldporter {
namespace {

std::uint64_t BlockBytes(TextureKind kind) { return kind == TextureKind::kDxt1 ? 8 : 16; }

std::uint64_t BlocksAcross(std::uint64_t pixels) { return (pixels + 3) / 4; }

}  // namespace

std::uint32_t WrittenLevelCount(TextureKind kind, std::uint32_t storedLevelCount) {
  if (kind == TextureKind::kRgba32) return 1;
  return std::max<std::uint32_t>(storedLevelCount, 1);
}

std::uint64_t PayloadSize(const DdsShape& shape) {
  if (shape.Kind == TextureKind::kRgba32) return std::uint64_t{shape.Width} * shape.Height * 4;
  std::uint64_t size = 0;
  std::uint64_t width = shape.Width;
  std::uint64_t height = shape.Height;
  for (std::uint32_t level = 0; level < shape.LevelCount; ++level) {
    size += BlocksAcross(width) * BlocksAcross(height) * BlockBytes(shape.Kind);
    width = std::max<std::uint64_t>(width / 2, 1);
    height = std::max<std::uint64_t>(height / 2, 1);
  }
  return size;
}

}  // namespace ldporter
