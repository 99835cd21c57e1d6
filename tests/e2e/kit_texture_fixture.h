// What the end-to-end tests of ldkit's texture commands share: paths as the program under
// test writes them, DDS and PNG files in the folder, and the pixels of a DDS file's levels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/kit_fixture.h"
#include "texture/dds_shape.h"
#include "texture/rgba_image.h"

namespace ldporter::testing {

class KitTextureTest : public KitTest {
 protected:
  // A relative path written with "/", as the program under test writes it (with "\\"
  // under wine) and as the tests pass it.
  static std::wstring Native(const std::wstring& path) { return TheProgram().PrintedPath(path); }
  // The same as a JSON string holds it.
  static std::string JsonPath(const std::wstring& path);

  Bytes Read(const std::wstring& path) const { return ReadFileBytes(Folder() / path); }
  void Write(const std::wstring& path, const Bytes& bytes) const;
  bool Exists(const std::wstring& path) const;
};

// Red across, green down, blue along the diagonal; alpha 255, or falling to `lowestAlpha`
// along the other diagonal.
RgbaImage GradientPicture(std::uint32_t width, std::uint32_t height, std::uint8_t lowestAlpha = 255);

// The image as a PNG file of 8-bit RGBA, made by the tests' own PNG builder.
Bytes PngOf(const RgbaImage& image);

// The levels of a parsed DDS payload from the program's own encoder: each level of the box
// filter of `image` encoded in the shape's kind, one after the other.
Bytes EncodedChain(const DdsShape& shape, const RgbaImage& image);

}  // namespace ldporter::testing
