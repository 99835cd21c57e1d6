// ldkit dds FILE.png... [--json]: each PNG file back into the DDS file of the same name
// beside it, in that file's exact shape.
#pragma once

#include <string>

#include "kit/conversion_report.h"
#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddDdsCommand(CLI::App& app, KitContext& context);

// The DDS file beside the PNG file made anew from it, as ldkit dds makes it (pack --png
// makes them alike).
Conversion ConvertToDds(const std::wstring& pngPath, const Words& say);

}  // namespace ldporter::kit
