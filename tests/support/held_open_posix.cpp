#include <filesystem>
#include <system_error>

#include "support/held_open.h"

namespace ldporter::testing {

// Some file descriptor of the process names the directory.
bool IsHeldOpen(const std::filesystem::path& directory) {
  const std::filesystem::path wanted = std::filesystem::canonical(directory);
  for (const auto& descriptor : std::filesystem::directory_iterator("/proc/self/fd")) {
    std::error_code gone;  // the iterator's own descriptor, say
    if (std::filesystem::read_symlink(descriptor.path(), gone) == wanted) return true;
  }
  return false;
}

}  // namespace ldporter::testing
