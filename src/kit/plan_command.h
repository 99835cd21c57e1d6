// ldkit plan ARCHIVE [--json]: what ldporter's import would do now with the files in
// Import/<name>, decided by the import itself, with nothing written.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddPlanCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
