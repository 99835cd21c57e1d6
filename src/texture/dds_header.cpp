/*
 * Builds the header of a DDS file by copying a prepared template and overwriting the fields that
 * depend on the texture. DdsHeader sets the size in pixels, then hands the copy to one of two
 * setters, for 32-bit or for block-compressed data. The template itself is not changed.
 */
#include "texture/dds_header.h"

#include "common/little_endian.h"
#include "texture/dds_format.h"

namespace ldporter {
namespace {

using namespace dds;

constexpr std::uint32_t kBasicFlags = kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat;

std::array<std::uint8_t, kDdsHeaderSize> MakeTemplate() {
  std::array<std::uint8_t, kDdsHeaderSize> header{};
  StoreLe32(&header[0], kMagic);
  StoreLe32(&header[kSize], kHeaderStructSize);
  StoreLe32(&header[kFlags], kBasicFlags);
  StoreLe32(&header[kPixelFormatSize], kPixelFormatStructSize);
  StoreLe32(&header[kPixelFormatFlags], kDdpfFourCC);
  StoreLe32(&header[kFourCC], kFourCCDxt5);
  StoreLe32(&header[kCaps], kCapsTexture);
  return header;
}

// One level gives flags 0x1007 and caps 0x1000; several give 0x21007 and 0x401008. The count is
// stored even when it is 1 and its flag is unset. The bit count and masks keep the template's
// zeros.
void SetBlockCompressed(std::array<std::uint8_t, kDdsHeaderSize>& header, const DdsShape& shape) {
  const bool hasMipMaps = shape.LevelCount > 1;
  StoreLe32(&header[kFlags], hasMipMaps ? kBasicFlags | kDdsdMipMapCount : kBasicFlags);
  StoreLe32(&header[kMipMapCount], shape.LevelCount);
  StoreLe32(&header[kPixelFormatFlags], kDdpfFourCC);
  StoreLe32(&header[kFourCC], shape.Kind == TextureKind::kDxt1 ? kFourCCDxt1 : kFourCCDxt5);
  StoreLe32(&header[kCaps], hasMipMaps ? kCapsTexture | kCapsComplex | kCapsMipMap : kCapsTexture);
}

void SetRgba32(std::array<std::uint8_t, kDdsHeaderSize>& header) {
  StoreLe32(&header[kFlags], kBasicFlags);
  StoreLe32(&header[kMipMapCount], 0);
  StoreLe32(&header[kPixelFormatFlags], kDdpfRgb | kDdpfAlphaPixels);
  // The template carries the DXT5 code, which has to be cleared for uncompressed pixels.
  StoreLe32(&header[kFourCC], 0);
  StoreLe32(&header[kRgbBitCount], kRgbaBitCount);
  StoreLe32(&header[kRBitMask], kRMask);
  StoreLe32(&header[kGBitMask], kGMask);
  StoreLe32(&header[kBBitMask], kBMask);
  StoreLe32(&header[kABitMask], kAMask);
  StoreLe32(&header[kCaps], kCapsTexture | kCapsAlpha);
}

// Filled during static initialization, so DdsHeader should not be called from another source
// file's static initializers.
const std::array<std::uint8_t, kDdsHeaderSize> DdsHeaderTemplate = MakeTemplate();

}  // namespace

std::array<std::uint8_t, kDdsHeaderSize> DdsHeader(const DdsShape& shape) {
  std::array<std::uint8_t, kDdsHeaderSize> header = DdsHeaderTemplate;
  StoreLe32(&header[kHeight], shape.Height);
  StoreLe32(&header[kWidth], shape.Width);
  if (shape.Kind == TextureKind::kRgba32) {
    SetRgba32(header);
  } else {
    SetBlockCompressed(header, shape);
  }
  return header;
}

}  // namespace ldporter
