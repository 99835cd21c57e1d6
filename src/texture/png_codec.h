// PNG files in memory, through stb_image (reading, PNG only) and stb_image_write. Prints
// nothing; throws std::bad_alloc when memory runs out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "texture/rgba_image.h"

namespace ldporter {

// The largest image that goes through PNG here: sides of up to 32768 pixels, as a texture
// has, and no more than 2 to the 30th bytes of RGBA, the most stb_image decodes.
inline constexpr std::uint32_t kMaxPngSide = 32768;
inline constexpr std::uint64_t kMaxPngImageBytes = std::uint64_t{1} << 30;

enum class PngReadOutcome {
  kRead,
  kNotPng,    // no PNG signature
  kTooLarge,  // a side or the whole image larger than the limits above
  kDamaged,   // anything stb_image cannot decode, or less data than the pixels need
};

struct PngRead {
  PngReadOutcome Outcome = PngReadOutcome::kNotPng;
  RgbaImage Image;  // when read
};

// Any PNG stb_image decodes, of every colour type and bit depth, as 8-bit RGBA (16-bit
// channels keep their high byte). Before decoding, the header's size is held against the
// limits and against what the file's compressed data can inflate to, so that no damaged
// file makes stb_image allocate for pixels it does not carry.
PngRead ReadPng(std::span<const std::uint8_t> file);

// The image as a PNG of 8-bit RGBA; nothing for an image beyond the limits above.
std::optional<std::vector<std::uint8_t>> WritePng(const RgbaImage& image);

}  // namespace ldporter
