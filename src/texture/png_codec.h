// PNG files in memory, through stb_image (reading, PNG only) and stb_image_write. Prints
// nothing; running out of memory, stb's own buffers included, is an outcome.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "texture/png_header.h"
#include "texture/rgba_image.h"

namespace ldporter {

struct PngRead {
  PngReadOutcome Outcome = PngReadOutcome::kNotPng;
  RgbaImage Image;  // when read
};

// Any PNG stb_image decodes, of every colour type and bit depth, as 8-bit RGBA (16-bit
// channels keep their high byte); only once CheckPngHeader has found nothing wrong.
PngRead ReadPng(std::span<const std::uint8_t> file);

enum class PngWriteOutcome {
  kWritten,
  kTooLarge,  // beyond the limits of png_header.h, or without pixels
  kNoMemory,
};

struct PngWrite {
  PngWriteOutcome Outcome = PngWriteOutcome::kTooLarge;
  std::vector<std::uint8_t> File;  // when written
};

// The image as a PNG of 8-bit RGBA.
PngWrite WritePng(const RgbaImage& image);

}  // namespace ldporter
