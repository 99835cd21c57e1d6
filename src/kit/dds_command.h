// ldkit dds FILE.png... [--json]: each PNG file back into the DDS file of the same name
// beside it, in that file's exact shape.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddDdsCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
