/*
 * Switches the whole process to a temporary folder while a ScratchFolder lives, and takes stock of
 * what a run left below a folder.
 */
#include "fuzz/scratch_folder.h"

#include "fuzz/fuzz_check.h"

namespace ldporter::fuzz {

ScratchFolder::ScratchFolder() : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(folder_.Path());
}

// This body runs before folder_ is destroyed, so the process has left the folder by the time it is
// removed.
ScratchFolder::~ScratchFolder() { std::filesystem::current_path(previous_); }

std::map<std::string, FoundItem> ItemsBelow(const std::filesystem::path& folder) {
  std::map<std::string, FoundItem> items;
  for (const std::filesystem::directory_entry& item : std::filesystem::recursive_directory_iterator(folder)) {
    const bool isDirectory = item.is_directory();
    Check(isDirectory || item.is_regular_file(), "a run makes only files and directories");
    items[item.path().lexically_relative(folder).generic_string()] = {isDirectory, isDirectory ? 0 : item.file_size()};
  }
  return items;
}

}  // namespace ldporter::fuzz
