// The archive a command names, opened, and its workspace, with the problem told when
// either cannot be had.
#pragma once

#include <optional>

#include "archive/archive_index.h"
#include "common/workspace.h"
#include "front/named_archive.h"
#include "kit/kit_command.h"

namespace ldporter::kit {

// Opens the archive, locked shared, and reads its index; nothing, with the problem told
// and the status set to "cannot read", when that fails (an archive in use as TellInUse
// tells it).
std::optional<OpenedArchive> OpenArchive(const NamedArchive& archive, bool json, KitContext& context);

// Tells DescribeInUse as the problem; with `json`, also the document {"archive": ...,
// "error": "in_use"} on standard output. The status is "cannot run".
void TellInUse(const NamedArchive& archive, bool json, KitContext& context);

// The workspace, or nothing with the problem told, for a path whose name does not say it.
const Workspace* WorkspaceOf(const NamedArchive& archive, KitContext& context);

}  // namespace ldporter::kit
