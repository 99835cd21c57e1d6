/*
 * Works out which archive a typed argument means and words the reasons why one cannot be used.
 * NameArchive tries the argument as an archive number first and as a path otherwise; both ways
 * then derive the workspace from the file name.
 */
#include "front/named_archive.h"

#include "platform/platform.h"

namespace ldporter {

NamedArchive NameArchive(std::wstring_view argument) {
  NamedArchive archive;
  std::wstring folder;
  // For a number, Path is the bare file name and folder stays empty, so both are relative to the
  // current directory.
  if (const std::optional<std::uint32_t> index = ParseArchiveIndex(argument)) {
    archive.FileName = ArchiveFileName(ArchiveNameTable.at(*index));
    archive.Path = archive.FileName;
  } else {
    archive.Path = platform::TidyTypedPath(argument);
    const std::size_t start = platform::FileNameStart(archive.Path);
    archive.FileName = archive.Path.substr(start);
    // Path is cut at the start of its last part: what follows is FileName, what precedes is the
    // folder the workspace is built on.
    folder = platform::TidyTypedPath(std::wstring_view(archive.Path).substr(0, start));
  }
  // A name that does not fit is no error here: Folders stays empty, and callers have to test it
  // before use.
  if (const std::optional<std::wstring> name = ArchiveNameOf(archive.FileName)) {
    archive.Folders = WorkspaceOf(folder, *name);
  }
  return archive;
}

std::wstring DescribeIndexFailure(const Words& say, IndexFailure failure, std::wstring_view path) {
  switch (failure) {
    case IndexFailure::kOpenFailed: return say(L"Cannot open {}.", L"无法打开 {}。", {path});
    case IndexFailure::kInUse: return DescribeInUse(say, path);
    case IndexFailure::kReadFailed: return DescribeUnreadable(say, path);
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

std::wstring DescribeMissingWorkspace(const Words& say, std::wstring_view fileName) {
  return say(L"{} is not named LINKDATA_<name>_ENG.BIN, so it has no Extracted and Import folders.",
             L"{} 的名称不是 LINKDATA_<名称>_ENG.BIN 的形式，因此没有 Extracted 和 Import 目录。", {fileName});
}

}  // namespace ldporter
