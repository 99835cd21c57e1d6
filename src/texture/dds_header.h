// The 128 bytes a DDS file begins with: the magic "DDS " and the 124-byte header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "texture/dds_shape.h"

namespace ldporter {

inline constexpr std::size_t kDdsHeaderSize = 128;

// The header of a file with this shape: one fixed template (the magic, the sizes, the
// basic flags, FourCC "DXT5", DDSCAPS_TEXTURE) with the fields of its texture set.
// Block-compressed files give their level count, with the mipmap flags when there is more
// than one level; 32-bit files give none. dwPitchOrLinearSize stays 0 for every kind.
std::array<std::uint8_t, kDdsHeaderSize> DdsHeader(const DdsShape& shape);

}  // namespace ldporter
