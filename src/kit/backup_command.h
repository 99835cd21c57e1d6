// ldkit backup ARCHIVE [--force] [--json]: a copy of the archive beside it, <archive>.bak,
// with its checksum file. ldkit restore ARCHIVE [--check] [--json]: the backup checked
// against its checksum file and put back in the archive's place, or with --check only
// checked.
#pragma once

#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

void AddBackupCommands(CLI::App& app, KitContext& context);

}  // namespace ldporter::kit
