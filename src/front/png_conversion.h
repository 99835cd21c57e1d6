// A PNG file of a DDS file's full-size level, written beside it for any image editor,
// unless the PNG there is a picture edited since it was made.
#pragma once

#include <string>

#include "front/conversion.h"
#include "front/words.h"

namespace ldporter {

// Writes <name>.png beside `ddsPath`. A PNG there whose pixels are not those of the DDS
// file is kept (kKeptEdited) unless `force`.
Conversion ConvertToPng(const std::wstring& ddsPath, bool force, const Words& say);

}  // namespace ldporter
