// ldkit list ARCHIVE [--json]: the entries of an archive and what they take.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddListCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
