// Format constants of texture containers: the magic they begin with and the kinds of
// texture that can be written as DDS files.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace ldporter {

inline constexpr std::array<std::uint8_t, 8> kTextureMagic = {'G', 'T', '1', 'G', '0', '6', '0', '0'};

inline bool BeginsWithTextureMagic(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= kTextureMagic.size() && std::equal(kTextureMagic.begin(), kTextureMagic.end(), bytes.begin());
}

enum class TextureKind {
  kDxt5,    // FormatCode 8
  kDxt1,    // FormatCode 6
  kRgba32,  // FormatCode 1
};

// The kind a FormatCode stands for; nothing for kinds that are passed over.
inline std::optional<TextureKind> TextureKindOf(std::uint8_t formatCode) {
  switch (formatCode) {
    case 8: return TextureKind::kDxt5;
    case 6: return TextureKind::kDxt1;
    case 1: return TextureKind::kRgba32;
    default: return std::nullopt;
  }
}

}  // namespace ldporter
