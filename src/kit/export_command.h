// ldkit export ARCHIVE [FIRST [LAST]] [--textures] [--json]: ldporter's export of a range
// of entries into Extracted/<name>, with its arguments checked, going on past an entry
// that does not decode.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddExportCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
