// The 128 bytes a DDS file begins with: the magic "DDS " and the 124-byte header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "texture/dds_shape.h"

namespace ldporter {

inline constexpr std::size_t kDdsHeaderSize = 128;

// Every file's header starts as this copy; DdsHeader then sets the fields of its texture.
extern const std::array<std::uint8_t, kDdsHeaderSize> DdsHeaderTemplate;

// The header of a file with this shape. Block-compressed files give their level count,
// with the mipmap flags when there is more than one level; 32-bit files give none.
// dwPitchOrLinearSize stays 0 for every kind.
std::array<std::uint8_t, kDdsHeaderSize> DdsHeader(const DdsShape& shape);

}  // namespace ldporter
