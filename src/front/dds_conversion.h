// A picture made back into the DDS file of its name beside it, in that file's exact shape:
// the same format, size and levels, the lower levels box-filtered from the picture.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "front/conversion.h"
#include "front/words.h"

namespace ldporter {

// The DDS file `original` made anew from the picture `png` into `made`, with the refusals and
// warnings below; `conversion` comes with the names its sentences give the two (Png, Dds).
// kWritten, with the sentence that tells it, once `made` holds the whole file; nothing is
// written to the disk.
Conversion MakeDdsFromPicture(Conversion conversion, std::span<const std::uint8_t> png,
                              std::span<const std::uint8_t> original, const Words& say,
                              std::vector<std::uint8_t>& made);

// Replaces the DDS file beside `pngPath` once the new one is whole. Refused: no DDS file
// there, a file that is no PNG, a picture of another width or height; warned of: pixels
// that are not opaque for a DXT1 texture, an opaque picture for a texture with transparency.
Conversion ConvertToDds(const std::wstring& pngPath, const Words& say);

}  // namespace ldporter
