// Format constants of DDS files: where the fields of the 128 bytes a file begins with lie
// (the 4-byte magic included) and the flag values the program writes and reads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ldporter::dds {

inline constexpr std::size_t kSize = 4;
inline constexpr std::size_t kFlags = 8;
inline constexpr std::size_t kHeight = 12;
inline constexpr std::size_t kWidth = 16;
inline constexpr std::size_t kMipMapCount = 28;
inline constexpr std::size_t kPixelFormatSize = 76;
inline constexpr std::size_t kPixelFormatFlags = 80;
inline constexpr std::size_t kFourCC = 84;
inline constexpr std::size_t kRgbBitCount = 88;
inline constexpr std::size_t kRBitMask = 92;
inline constexpr std::size_t kGBitMask = 96;
inline constexpr std::size_t kBBitMask = 100;
inline constexpr std::size_t kABitMask = 104;
inline constexpr std::size_t kCaps = 108;

inline constexpr std::uint32_t kHeaderStructSize = 124;  // dwSize: the header without the magic
inline constexpr std::uint32_t kPixelFormatStructSize = 32;

inline constexpr std::uint32_t kDdsdCaps = 0x1;
inline constexpr std::uint32_t kDdsdHeight = 0x2;
inline constexpr std::uint32_t kDdsdWidth = 0x4;
inline constexpr std::uint32_t kDdsdPixelFormat = 0x1000;
inline constexpr std::uint32_t kDdsdMipMapCount = 0x20000;

inline constexpr std::uint32_t kDdpfAlphaPixels = 0x1;
inline constexpr std::uint32_t kDdpfFourCC = 0x4;
inline constexpr std::uint32_t kDdpfRgb = 0x40;

inline constexpr std::uint32_t kCapsAlpha = 0x2;
inline constexpr std::uint32_t kCapsComplex = 0x8;
inline constexpr std::uint32_t kCapsTexture = 0x1000;
inline constexpr std::uint32_t kCapsMipMap = 0x400000;

// The 32-bit kind: A R G B from the top byte down, so B, G, R, A in the file.
inline constexpr std::uint32_t kRgbaBitCount = 32;
inline constexpr std::uint32_t kRMask = 0x00FF0000;
inline constexpr std::uint32_t kGMask = 0x0000FF00;
inline constexpr std::uint32_t kBMask = 0x000000FF;
inline constexpr std::uint32_t kAMask = 0xFF000000;

constexpr std::uint32_t FourCC(const char (&code)[5]) {
  return std::uint32_t{static_cast<std::uint8_t>(code[0])} | std::uint32_t{static_cast<std::uint8_t>(code[1])} << 8 |
         std::uint32_t{static_cast<std::uint8_t>(code[2])} << 16 |
         std::uint32_t{static_cast<std::uint8_t>(code[3])} << 24;
}

inline constexpr std::uint32_t kMagic = FourCC("DDS ");
inline constexpr std::uint32_t kFourCCDxt1 = FourCC("DXT1");
inline constexpr std::uint32_t kFourCCDxt5 = FourCC("DXT5");

}  // namespace ldporter::dds
