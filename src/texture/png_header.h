// What a PNG file's header promises, held against the limits of the PNG code and against
// what the file's compressed data can inflate to, before anything is decoded. Prints
// nothing.
#pragma once

#include <cstdint>
#include <span>

namespace ldporter {

// The largest image that goes through PNG here: sides of up to 32768 pixels, as a texture
// has, and no more than 2 to the 30th bytes of RGBA, the most stb_image decodes.
inline constexpr std::uint32_t kMaxPngSide = 32768;
inline constexpr std::uint64_t kMaxPngImageBytes = std::uint64_t{1} << 30;

enum class PngReadOutcome {
  kRead,
  kNotPng,    // no PNG signature
  kTooLarge,  // a side or the whole image larger than the limits above
  kDamaged,   // anything that cannot be decoded, or less data than the pixels need
  kNoMemory,  // ReadPng alone: the image, or the decoder's own buffers, could not be had
};

// kRead when the header and the chunks' framing hold up: an IHDR first, of a size within
// the limits, every chunk inside the file up to IEND, and compressed data that can
// inflate to at least the image's pixels. No damaged file then makes a decoder allocate
// for pixels it does not carry.
PngReadOutcome CheckPngHeader(std::span<const std::uint8_t> file);

struct PngSize {
  std::uint32_t Width = 0;
  std::uint32_t Height = 0;
};

// The size the IHDR gives, of a file that CheckPngHeader finds sound: known before a byte
// of the pixels is decoded.
PngSize PngImageSize(std::span<const std::uint8_t> file);

}  // namespace ldporter
