/*
 * Tidies a typed path argument first, then expands its wildcards into paths.
 */
#include "kit/kit_files.h"

#include "platform/platform.h"

namespace ldporter::kit {

std::vector<std::wstring> TypedPaths(const std::wstring& argument) {
  return platform::ExpandWildcards(platform::TidyTypedPath(argument));
}

}  // namespace ldporter::kit
