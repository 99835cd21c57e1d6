#include "kit/kit_archive.h"

#include <nlohmann/json.hpp>
#include <variant>

#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// Where a path's last part begins: after its last separator ("/" on every system, and the
// system's own).
std::size_t FileNameStart(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(std::wstring{L'/', platform::kPathSeparator});
  return separator == std::wstring_view::npos ? 0 : separator + 1;
}

}  // namespace

NamedArchive NameArchive(std::wstring_view argument) {
  NamedArchive archive;
  std::wstring folder;
  if (argument.size() == 1 && argument[0] >= L'1' && argument[0] <= L'5') {
    archive.FileName = ArchiveFileName(ArchiveNameTable[static_cast<std::size_t>(argument[0] - L'1')]);
    archive.Path = archive.FileName;
  } else {
    archive.Path = argument;
    const std::size_t start = FileNameStart(argument);
    archive.FileName = argument.substr(start);
    // The folder without its last separator, unless that is all there is ("/").
    folder = argument.substr(0, start > 1 ? start - 1 : start);
  }
  if (const std::optional<std::wstring> name = ArchiveNameOf(archive.FileName)) {
    archive.Folders = ldporter::WorkspaceOf(folder, *name);
  }
  return archive;
}

std::wstring DescribeIndexFailure(const Words& say, IndexFailure failure, std::wstring_view path) {
  switch (failure) {
    case IndexFailure::kOpenFailed: return say(L"Cannot open {}.", L"无法打开 {}。", {path});
    case IndexFailure::kInUse: return DescribeInUse(say, path);
    case IndexFailure::kReadFailed: return say(L"Cannot read {}.", L"无法读取 {}。", {path});
    case IndexFailure::kBadMagic: return say(L"{} is not a LINKDATA archive.", L"{} 不是 LINKDATA 文件。", {path});
    case IndexFailure::kNoMemory:
      return say(L"Not enough memory for the entry table of {}.", L"内存不足，无法读取 {} 的条目表。", {path});
  }
  return {};
}

std::wstring DescribeInUse(const Words& say, std::wstring_view path) {
  return say(
      L"{} is in use by another program (an import, or the game): wait until the import is done, or close the "
      L"game, and run this again.",
      L"{} 正被另一个程序使用（正在进行的导入，或游戏）：请等导入结束或关闭游戏，然后再运行一次。", {path});
}

void TellInUse(const NamedArchive& archive, bool json, KitContext& context) {
  context.Out.Problem(DescribeInUse(context.Say, archive.Path));
  if (json) context.Out.Json({{"archive", platform::TextToUtf8(archive.Path)}, {"error", "in_use"}});
  context.Worsen(ExitStatus::kCannotRun);
}

std::optional<OpenedArchive> OpenArchive(const NamedArchive& archive, bool json, KitContext& context) {
  if (!platform::PathExists(archive.Path)) {
    context.Out.Problem(context.Say(L"{} does not exist.", L"{} 不存在。", {archive.Path}));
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
  context.Out.Problem(context.Say(
      L"{} is not named LINKDATA_<name>_ENG.BIN, so it has no Extracted and Import folders.",
      L"{} 的名称不是 LINKDATA_<名称>_ENG.BIN 的形式，因此没有 Extracted 和 Import 目录。", {archive.FileName}));
  context.Worsen(ExitStatus::kCannotRun);
  return nullptr;
}

}  // namespace ldporter::kit
