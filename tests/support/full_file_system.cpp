#include "support/full_file_system.h"

#include <sys/mount.h>

#include <string>

namespace ldporter::testing {

FullFileSystem::FullFileSystem(const std::filesystem::path& directory, std::uint64_t bytes) : directory_(directory) {
  std::filesystem::create_directories(directory_);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ = mount("ldporter-test", directory_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
}

FullFileSystem::~FullFileSystem() {
  // Lazily: a program the test started may still hold a file there.
  if (mounted_) umount2(directory_.c_str(), MNT_DETACH);
}

}  // namespace ldporter::testing
