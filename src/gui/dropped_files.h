// Files dropped on the window, or handed over by another process as if dropped: edited
// entry files (<entry>.data) go into Import/<name>/ of the archive shown, where import
// takes them; a PNG or DDS file replaces a texture of the preview; anything else is an
// archive to open. And the files there for an entry.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/workspace.h"
#include "front/words.h"

namespace ldporter::gui {

// Whether the paths are one PNG or DDS file, to replace a texture with.
bool IsTextureSource(const std::vector<std::wstring>& paths);

// Whether every path names an entry file: <number>.data, as import reads the name.
bool AreEntryFiles(const std::vector<std::wstring>& paths);

struct TakenFiles {
  std::vector<std::int64_t> Entries;   // of the files copied, as their names give them
  std::vector<std::wstring> Problems;  // a line for each file that could not be copied
};

// Copies each file into the workspace's Import/<name>/ folder, making it where it is
// missing. A file of that name there already is replaced only when `confirm` says so to
// the question it is asked; a file dropped from that folder itself stays as it is.
TakenFiles TakeEntryFiles(const std::vector<std::wstring>& paths, const Workspace& folders, const Words& say,
                          const std::function<bool(const std::wstring& question)>& confirm);

// The files of Import/<name>/ that import takes into `entry` (00012.data, 12.data, ...).
std::vector<std::wstring> EntryFilesOf(const Workspace& folders, std::uint32_t entry);

}  // namespace ldporter::gui
