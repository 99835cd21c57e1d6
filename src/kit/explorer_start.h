// ldkit started from Explorer: double-clicked, or with the path of an archive or a folder
// dropped on its icon. Its console window is its own and closes as it ends, so it says what
// it is and how to go on, and waits for a key; it writes nothing.
#pragma once

#include <string>
#include <vector>

#include "kit/kit_command.h"

namespace ldporter::kit {

// Explorer's arguments: none, or one path dropped. Anything else (a shortcut's command)
// runs as the command line it is. Returns the exit status.
int RunStartedFromExplorer(const std::vector<std::wstring>& arguments);

}  // namespace ldporter::kit
