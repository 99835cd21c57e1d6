// Reading a DDS file of the kinds export writes (DXT1, DXT5, 32-bit BGRA): its shape and
// where its pixel data lies. Any width and height; prints nothing.
#pragma once

#include <cstdint>
#include <span>

#include "texture/dds_shape.h"

namespace ldporter {

enum class DdsParseOutcome {
  kParsed,
  kTooShort,                // fewer bytes than the magic and the header
  kNotDds,                  // no "DDS " magic
  kBadHeader,               // a header or pixel-format size other than the format's, or no pixels
  kUnsupportedPixelFormat,  // neither DXT1, DXT5 nor 32 bits with A R G B masks
  kPayloadTooShort,         // the file ends before the levels its header describes
};

struct ParsedDds {
  DdsParseOutcome Outcome = DdsParseOutcome::kTooShort;
  DdsShape Shape;  // as PayloadSize takes it: the full-size level alone for RGBA
  // The levels' bytes, inside the file that was parsed; bytes behind them belong to none.
  std::span<const std::uint8_t> Payload;
};

// The level count of a block-compressed file is its dwMipMapCount when DDSD_MIPMAPCOUNT is
// set (a count of 0 read as 1), else 1. A 32-bit file has its full-size level read, as
// export writes it, whatever its header says of mipmaps.
ParsedDds ParseDds(std::span<const std::uint8_t> file);

}  // namespace ldporter
