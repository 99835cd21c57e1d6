// ldkit import ARCHIVE [--no-backup] [--json]: ldporter's import of Import/<name>, after
// its plan's summary and, before the first import, a backup of the archive.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddImportCommand(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
