// The archive a user names: an archive number 1 to 5 (ldporter's names, in the current
// directory) or the path of a LINKDATA file; its workspace, beside it, when its file name
// is LINKDATA_<name>_ENG.BIN; and why it could not be opened, in the user's words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_index.h"
#include "common/workspace.h"
#include "front/words.h"

namespace ldporter {

struct NamedArchive {
  std::wstring Path;
  std::wstring FileName;             // the path's last part
  std::optional<Workspace> Folders;  // Extracted/<name> and Import/<name> beside the archive
};

NamedArchive NameArchive(std::wstring_view argument);

// That another program holds the archive, and what to do.
std::wstring DescribeInUse(const Words& say, std::wstring_view path);

// Why the index could not be read.
std::wstring DescribeIndexFailure(const Words& say, IndexFailure failure, std::wstring_view path);

// An archive whose name does not give its workspace.
std::wstring DescribeMissingWorkspace(const Words& say, std::wstring_view fileName);

}  // namespace ldporter
