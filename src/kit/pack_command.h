// ldkit pack ARCHIVE ENTRY... [--json]: exported entries with their textures replaced by
// the DDS files beside them, written to the Import folder for ldporter's import.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddPackCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
