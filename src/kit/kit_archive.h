// The archive a command names: an archive number 1 to 5 (ldporter's names, in the current
// directory) or the path of a LINKDATA file; and its workspace, beside it, when its file
// name is LINKDATA_<name>_ENG.BIN.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "archive/archive_index.h"
#include "common/workspace.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

struct NamedArchive {
  std::wstring Path;
  std::wstring FileName;             // the path's last part
  std::optional<Workspace> Folders;  // Extracted/<name> and Import/<name> beside the archive
};

NamedArchive NameArchive(std::wstring_view argument);

// Opens the archive, locked shared, and reads its index; nothing, with the problem told
// and the status set to "cannot read", when that fails (an archive in use as TellInUse
// tells it).
std::optional<OpenedArchive> OpenArchive(const NamedArchive& archive, bool json, KitContext& context);

// That another program holds the archive, and what to do, in the user's words.
std::wstring DescribeInUse(const Words& say, std::wstring_view path);

// Tells DescribeInUse as the problem; with `json`, also the document {"archive": ...,
// "error": "in_use"} on standard output. The status is "cannot run".
void TellInUse(const NamedArchive& archive, bool json, KitContext& context);

// The workspace, or nothing with the problem told, for a path whose name does not say it.
const Workspace* WorkspaceOf(const NamedArchive& archive, KitContext& context);

// Why the index could not be read, in the user's words.
std::wstring DescribeIndexFailure(const Words& say, IndexFailure failure, std::wstring_view path);

}  // namespace ldporter::kit
