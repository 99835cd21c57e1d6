// ldkit verify ARCHIVE [FIRST [LAST]] [--textures] [--json]: decodes entries as export
// does, writing nothing, and tells each one that fails and how.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddVerifyCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
