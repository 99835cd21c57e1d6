// Whether the PNG beside a DDS file still shows that file's full-size level, as ldkit png
// made it, or a picture edited since.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "texture/rgba_image.h"

namespace ldporter {

enum class PictureMatch {
  kNoPicture,  // no PNG there, or a DDS file whose level cannot be decoded to compare with
  kSame,
  kDiffers,  // other pixels, or a file that does not read as a PNG
};

PictureMatch MatchPicture(const RgbaImage& level, const std::wstring& pngPath);

// The same for the bytes of a DDS file.
PictureMatch MatchPicture(std::span<const std::uint8_t> ddsFile, const std::wstring& pngPath);

}  // namespace ldporter
