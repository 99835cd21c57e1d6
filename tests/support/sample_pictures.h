// Pictures for the sample archive's textures, made so that a wrong decode shows when a
// person looks at them: a gradient of red across and green down, a checkerboard, and a
// label of capital letters and digits in a tiny built-in font.
#pragma once

#include <cstdint>
#include <string_view>

#include "texture/rgba_image.h"

namespace ldporter::testing {

// The label in black across the top half, as large as it fits; white squares of a
// checkerboard over the bottom half. With `fading`, alpha falls from 255 at the top row to
// 96 at the bottom, the letters staying opaque; otherwise every pixel is opaque. The font
// has the letters and digits that name the texture kinds: A B D G R T X 1 5.
RgbaImage SamplePicture(std::uint32_t width, std::uint32_t height, std::string_view label, bool fading);

}  // namespace ldporter::testing
