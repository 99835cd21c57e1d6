/*
 * Puts files into the test's folder and makes the pictures and payloads that tests feed in or
 * compare with. A picture from GradientPicture can go to PngOf as a PNG file or to EncodedChain as
 * DDS levels. Both walk the image from the top row or largest level down and append to one result.
 */
#include "e2e/kit_texture_fixture.h"

#include <filesystem>

#include "support/png_builder.h"
#include "texture/block_encode.h"
#include "texture/mip_chain.h"

namespace ldporter::testing {

std::string KitTextureTest::JsonPath(const std::wstring& path) {
  const std::wstring native = Native(path);
  return std::string(native.begin(), native.end());  // the tests' paths are ASCII
}

void KitTextureTest::Write(const std::wstring& path, const Bytes& bytes) const {
  std::filesystem::create_directories((Folder() / path).parent_path());
  WriteFileBytes(Folder() / path, bytes);
}

bool KitTextureTest::Exists(const std::wstring& path) const { return std::filesystem::exists(Folder() / path); }

RgbaImage GradientPicture(std::uint32_t width, std::uint32_t height, std::uint8_t lowestAlpha) {
  RgbaImage image = BlankRgbaImage(width, height).value();
  // The largest x + y in the picture. It is 0 for a picture of 1x1, hence the checks before the
  // divisions.
  const std::uint32_t diagonal = width + height - 2;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = image.PixelAt(x, y);
      pixel[0] = static_cast<std::uint8_t>(width > 1 ? 255 * x / (width - 1) : 0);
      pixel[1] = static_cast<std::uint8_t>(height > 1 ? 255 * y / (height - 1) : 0);
      pixel[2] = static_cast<std::uint8_t>(diagonal > 0 ? 255 * (x + y) / diagonal : 0);
      // 0 in the bottom left corner and largest in the top right. For 4x4 pixels and a lowest
      // alpha of 55 that is 6 * 200 / 6 = 200, which leaves alpha 55.
      const std::uint32_t across = diagonal > 0 ? (x + height - 1 - y) * (255U - lowestAlpha) / diagonal : 0;
      pixel[3] = static_cast<std::uint8_t>(255 - across);
    }
  }
  return image;
}

Bytes PngOf(const RgbaImage& image) {
  std::vector<Bytes> rows;
  for (std::uint32_t y = 0; y < image.Height; ++y) {
    const std::uint8_t* row = image.PixelAt(0, y);
    rows.emplace_back(row, row + std::size_t{image.Width} * 4);
  }
  return SimplePng(image.Width, image.Height, 8, 6, rows);
}

Bytes EncodedChain(const DdsShape& shape, const RgbaImage& image) {
  Bytes levels;
  const std::vector<RgbaImage> chain = MipChain(image, shape.LevelCount).value();
  for (const RgbaImage& level : chain) {
    const std::size_t at = levels.size();
    levels.resize(at + static_cast<std::size_t>(LevelSize(shape.Kind, level.Width, level.Height)));
    // The span is taken after the resize, since growing the vector can move its bytes.
    EncodeLevel(shape.Kind, level, std::span(levels).subspan(at));
  }
  return levels;
}

}  // namespace ldporter::testing
