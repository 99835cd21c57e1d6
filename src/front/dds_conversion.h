// A picture made back into the DDS file of its name beside it, in that file's exact shape:
// the same format, size and levels, the lower levels box-filtered from the picture.
#pragma once

#include <string>

#include "front/conversion.h"
#include "front/words.h"

namespace ldporter {

// Replaces the DDS file beside `pngPath` once the new one is whole. Refused: no DDS file
// there, a file that is no PNG, a picture of another width or height; warned of: pixels
// that are not opaque for a DXT1 texture, an opaque picture for a texture with transparency.
Conversion ConvertToDds(const std::wstring& pngPath, const Words& say);

}  // namespace ldporter
