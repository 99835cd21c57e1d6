// The paths a user types as arguments of ldkit's texture commands.
#pragma once

#include <string>
#include <vector>

namespace ldporter::kit {

// The paths that one path argument names: tidied as people type it, its wildcards
// expanded (on Windows, where no shell does it); empty when a pattern names nothing.
std::vector<std::wstring> TypedPaths(const std::wstring& argument);

}  // namespace ldporter::kit
