// A small file system of its own (tmpfs) mounted on a directory for one test, so that a
// program writing there meets a really full disk. Mounting needs root (CAP_SYS_ADMIN);
// where it is refused, Mounted() is false and the test says it cannot run.
#pragma once

#include <cstdint>
#include <filesystem>

namespace ldporter::testing {

class FullFileSystem {
 public:
  // Makes `directory` when missing and mounts a file system of `bytes` on it.
  FullFileSystem(const std::filesystem::path& directory, std::uint64_t bytes);
  ~FullFileSystem();
  FullFileSystem(const FullFileSystem&) = delete;
  FullFileSystem& operator=(const FullFileSystem&) = delete;

  bool Mounted() const { return mounted_; }

 private:
  std::filesystem::path directory_;
  bool mounted_ = false;
};

}  // namespace ldporter::testing
