#include "kit/kit_archive.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "kit/kit_files.h"
#include "platform/platform.h"

namespace ldporter::kit {

void TellInUse(const NamedArchive& archive, bool json, KitContext& context) {
  context.Out.Problem(DescribeInUse(context.Say, archive.Path));
  if (json) context.Out.Json({{"archive", platform::TextToUtf8(archive.Path)}, {"error", "in_use"}});
  context.Worsen(ExitStatus::kCannotRun);
}

std::optional<OpenedArchive> OpenArchive(const NamedArchive& archive, bool json, KitContext& context) {
  if (!platform::PathExists(archive.Path)) {
    context.Out.Problem(DescribeMissingArchive(context.Say, archive.Path));
    context.Worsen(ExitStatus::kCannotRun);
    return std::nullopt;
  }
  ArchiveIndexRead read = ReadArchiveIndex(archive.Path);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    if (*failure == IndexFailure::kInUse) {
      TellInUse(archive, json, context);
      return std::nullopt;
    }
    context.Out.Problem(DescribeIndexFailure(context.Say, *failure, archive.Path));
    context.Worsen(ExitStatus::kCannotRun);
    return std::nullopt;
  }
  return std::get<OpenedArchive>(std::move(read));
}

const Workspace* WorkspaceOf(const NamedArchive& archive, KitContext& context) {
  if (archive.Folders) return &*archive.Folders;
  context.Out.Problem(DescribeMissingWorkspace(context.Say, archive.FileName));
  context.Worsen(ExitStatus::kCannotRun);
  return nullptr;
}

}  // namespace ldporter::kit
