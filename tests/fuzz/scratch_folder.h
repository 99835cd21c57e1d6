// A fresh, empty current directory for one run of a fuzz target, for the operations that
// work in the current directory; the previous one is restored and the folder removed
// afterwards. Also: what a run left in its folder.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/temp_dir.h"

namespace ldporter::fuzz {

class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  std::filesystem::path previous_;
  testing::TempDir folder_;
};

struct FoundItem {
  bool IsDirectory = false;
  std::uintmax_t Size = 0;  // of a file
};

// Everything below `folder`, by path relative to it with "/" between the components.
std::map<std::string, FoundItem> ItemsBelow(const std::filesystem::path& folder);

}  // namespace ldporter::fuzz
