#include "texture/dds_header.h"

#include "common/little_endian.h"

namespace ldporter {
namespace {

// File offsets of the fields, the 4-byte magic included.
constexpr std::size_t kSize = 4;
constexpr std::size_t kFlags = 8;
constexpr std::size_t kHeight = 12;
constexpr std::size_t kWidth = 16;
constexpr std::size_t kMipMapCount = 28;
constexpr std::size_t kPixelFormatSize = 76;
constexpr std::size_t kPixelFormatFlags = 80;
constexpr std::size_t kFourCC = 84;
constexpr std::size_t kRgbBitCount = 88;
constexpr std::size_t kRBitMask = 92;
constexpr std::size_t kGBitMask = 96;
constexpr std::size_t kBBitMask = 100;
constexpr std::size_t kABitMask = 104;
constexpr std::size_t kCaps = 108;

constexpr std::uint32_t kDdsdCaps = 0x1;
constexpr std::uint32_t kDdsdHeight = 0x2;
constexpr std::uint32_t kDdsdWidth = 0x4;
constexpr std::uint32_t kDdsdPixelFormat = 0x1000;
constexpr std::uint32_t kDdsdMipMapCount = 0x20000;
constexpr std::uint32_t kBasicFlags = kDdsdCaps | kDdsdHeight | kDdsdWidth | kDdsdPixelFormat;

constexpr std::uint32_t kDdpfAlphaPixels = 0x1;
constexpr std::uint32_t kDdpfFourCC = 0x4;
constexpr std::uint32_t kDdpfRgb = 0x40;

constexpr std::uint32_t kCapsAlpha = 0x2;
constexpr std::uint32_t kCapsComplex = 0x8;
constexpr std::uint32_t kCapsTexture = 0x1000;
constexpr std::uint32_t kCapsMipMap = 0x400000;

constexpr std::uint32_t FourCC(const char (&code)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(code[0])} | std::uint32_t{static_cast<std::uint8_t>(code[1])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(code[2])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(code[3])} << 24;
}

std::array<std::uint8_t, kDdsHeaderSize> MakeTemplate() {
  std::array<std::uint8_t, kDdsHeaderSize> header{};
  StoreLe32(&header[0], FourCC("DDS "));
  StoreLe32(&header[kSize], 124);
  StoreLe32(&header[kFlags], kBasicFlags);
  StoreLe32(&header[kPixelFormatSize], 32);
  StoreLe32(&header[kPixelFormatFlags], kDdpfFourCC);
  StoreLe32(&header[kFourCC], FourCC("DXT5"));
  StoreLe32(&header[kCaps], kCapsTexture);
  return header;
}

void SetBlockCompressed(std::array<std::uint8_t, kDdsHeaderSize>& header, const DdsShape& shape) {
  const bool hasMipMaps = shape.LevelCount > 1;
  StoreLe32(&header[kFlags], hasMipMaps ? kBasicFlags | kDdsdMipMapCount : kBasicFlags);
  StoreLe32(&header[kMipMapCount], shape.LevelCount);
  StoreLe32(&header[kPixelFormatFlags], kDdpfFourCC);
  StoreLe32(&header[kFourCC], shape.Kind == TextureKind::kDxt1 ? FourCC("DXT1") : FourCC("DXT5"));
  StoreLe32(&header[kCaps], hasMipMaps ? kCapsTexture | kCapsComplex | kCapsMipMap : kCapsTexture);
}

void SetRgba32(std::array<std::uint8_t, kDdsHeaderSize>& header) {
  StoreLe32(&header[kFlags], kBasicFlags);
  StoreLe32(&header[kMipMapCount], 0);
  StoreLe32(&header[kPixelFormatFlags], kDdpfRgb | kDdpfAlphaPixels);
  StoreLe32(&header[kFourCC], 0);
  StoreLe32(&header[kRgbBitCount], 32);
  StoreLe32(&header[kRBitMask], 0x00FF0000);
  StoreLe32(&header[kGBitMask], 0x0000FF00);
  StoreLe32(&header[kBBitMask], 0x000000FF);
  StoreLe32(&header[kABitMask], 0xFF000000);
  StoreLe32(&header[kCaps], kCapsTexture | kCapsAlpha);
}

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
