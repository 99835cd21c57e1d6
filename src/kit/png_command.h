// ldkit png PATH... [--json]: a PNG file of the full-size level beside each DDS file named,
// and each one below a folder named, for any image editor.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddPngCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
