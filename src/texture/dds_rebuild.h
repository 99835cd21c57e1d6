// A DDS file made anew from an image in the shape of an existing one: the same 128 header
// bytes, then every level the header describes encoded from the image and its
// box-filtered mip levels. Prints nothing.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "texture/dds_parser.h"
#include "texture/rgba_image.h"

namespace ldporter {

enum class DdsRebuildOutcome {
  kRebuilt,
  kOriginalUnreadable,  // the original is no DDS file ParseDds reads
  kOtherSize,           // the image's width or height is not the original's
  kNoMemory,            // the new file or a mip level could not be had
};

struct RebuiltDds {
  DdsRebuildOutcome Outcome = DdsRebuildOutcome::kOriginalUnreadable;
  DdsParseOutcome OriginalParse = DdsParseOutcome::kTooShort;  // why the original is unreadable
  DdsShape Shape;                                              // the original's, once it is read
  std::vector<std::uint8_t> File;                              // when rebuilt
};

// The new file has the original's length up to the end of its levels: bytes the original
// carries behind them are not kept.
RebuiltDds RebuildDds(std::span<const std::uint8_t> original, const RgbaImage& image);

}  // namespace ldporter
