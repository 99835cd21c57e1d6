/*
 * Turns the archive a command names into an opened archive or its workspace, and tells the user
 * why when that fails. OpenArchive and WorkspaceOf both begin with TellNotAnArchive, which catches
 * a stray number or a folder, and then make their own tests. Each failure tells a problem, worsens
 * the status to kCannotRun and gives an empty result, so the caller only has to return.
 */
#include "kit/kit_archive.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <variant>
#include <vector>

#include "front/whole_files.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// The test for empty text is needed because all_of is true of no characters.
bool IsNumber(std::wstring_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The LINKDATA files in a folder, in the order of their names.
std::wstring ArchivesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  for (const platform::DirectoryEntry& item : platform::ListDirectory(folder, L"_ENG.BIN")) {
    if (!item.IsDirectory && ArchiveNameOf(item.Name)) names.push_back(item.Name);
  }
  // Sorted so that the message does not depend on the order the folder is listed in.
  std::sort(names.begin(), names.end());
  std::wstring list;
  for (const std::wstring& name : names) list += (list.empty() ? L"" : L", ") + name;
  return list;
}

// A number that names no archive, or a folder where an archive belongs: told, and true.
bool TellNotAnArchive(const NamedArchive& archive, KitContext& context) {
  const Words& say = context.Say;
  // A file that is really called "7" exists, so it passes as a path; only a number that names
  // nothing is told as a wrong archive number.
  if (IsNumber(archive.Path) && !platform::PathExists(archive.Path)) {
    context.Out.Problem(say(L"There is no archive {}: archive numbers are 1 to 5.", L"没有存档 {}：存档编号为 1 到 5。",
                            {archive.Path}));
  } else if (IsFolder(archive.Path)) {
    const std::wstring archives = ArchivesIn(archive.Path);
    context.Out.Problem(archives.empty()
                            ? say(L"{} is a folder, not an archive, and holds no LINKDATA file.",
                                  L"{} 是目录，不是存档，其中也没有 LINKDATA 文件。", {archive.Path})
                            : say(L"{} is a folder, not an archive; the LINKDATA files in it: {}.",
                                  L"{} 是目录，不是存档；其中的 LINKDATA 文件：{}。", {archive.Path, archives}));
  } else {
    return false;
  }
  context.Worsen(ExitStatus::kCannotRun);
  return true;
}

}  // namespace

void TellInUse(const NamedArchive& archive, bool json, KitContext& context) {
  context.Out.Problem(DescribeInUse(context.Say, archive.Path));
  if (json) context.Out.Json({{"archive", platform::TextToUtf8(archive.Path)}, {"error", "in_use"}});
  context.Worsen(ExitStatus::kCannotRun);
}

std::optional<OpenedArchive> OpenArchive(const NamedArchive& archive, bool json, KitContext& context) {
  if (TellNotAnArchive(archive, context)) return std::nullopt;
  if (!platform::PathExists(archive.Path)) {
    context.Out.Problem(DescribeMissing(context.Say, archive.Path));
    context.Worsen(ExitStatus::kCannotRun);
    return std::nullopt;
  }
  ArchiveIndexRead read = ReadArchiveIndex(archive.Path);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    // Of the failures told here, only an archive in use also gives a JSON document; the others
    // leave standard output empty even with `json`.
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

// The pointer leads into `archive`, so it holds only as long as the caller keeps that NamedArchive
// alive and unchanged.
const Workspace* WorkspaceOf(const NamedArchive& archive, KitContext& context) {
  if (TellNotAnArchive(archive, context)) return nullptr;
  if (archive.Folders) return &*archive.Folders;
  context.Out.Problem(DescribeMissingWorkspace(context.Say, archive.FileName));
  context.Worsen(ExitStatus::kCannotRun);
  return nullptr;
}

}  // namespace ldporter::kit
