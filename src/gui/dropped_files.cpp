/*
 * Sorts dropped paths by their names alone and copies edited entry files into the import folder.
 * TakeEntryFiles relies on AreEntryFiles having accepted the paths, since it takes the number out
 * of each name without testing that there is one. EntryFilesOf applies the same name rule to what
 * lies in the folder.
 */
#include "gui/dropped_files.h"

#include <algorithm>

#include "archive/import_file_name.h"
#include "common/whole_copy.h"
#include "front/whole_files.h"
#include "platform/platform.h"

namespace ldporter::gui {
namespace {

std::wstring FileNameOf(const std::wstring& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The name must be longer than the extension, so ".data" alone is no entry file. Only the name's
// letters are lowered, and only A to Z, so the extension itself has to be in lower case.
bool IsEntryFile(const std::wstring& path) {
  const std::wstring name = FileNameOf(path);
  const std::wstring_view extension = kEntryFileExtension;
  if (name.size() <= extension.size()) return false;
  const std::wstring suffix = name.substr(name.size() - extension.size());
  const bool dataSuffix = std::equal(suffix.begin(), suffix.end(), extension.begin(), [](wchar_t a, wchar_t b) {
    return (a >= L'A' && a <= L'Z' ? static_cast<wchar_t>(a - L'A' + L'a') : a) == b;
  });
  return dataSuffix && ImportEntryNumber(name).has_value();
}

// Whether the two paths lead to one file.
bool SameFile(const std::wstring& a, const std::wstring& b) {
  // If either identity cannot be had, the files count as different, and the user is asked before
  // anything is replaced.
  const std::optional<platform::FileIdentity> first = platform::IdentityOf(a);
  const std::optional<platform::FileIdentity> second = platform::IdentityOf(b);
  return first && second && *first == *second;
}

}  // namespace

bool IsTextureSource(const std::vector<std::wstring>& paths) {
  return paths.size() == 1 &&
         (EndsWithIgnoringCase(paths.front(), L".png") || EndsWithIgnoringCase(paths.front(), L".dds"));
}

bool AreEntryFiles(const std::vector<std::wstring>& paths) {
  // An empty list is refused by itself, because all_of is true for it.
  return !paths.empty() && std::all_of(paths.begin(), paths.end(), IsEntryFile);
}

TakenFiles TakeEntryFiles(const std::vector<std::wstring>& paths, const Workspace& folders, const Words& say,
                          const std::function<bool(const std::wstring& question)>& confirm) {
  platform::MakeDirectory(folders.ImportRoot);
  platform::MakeDirectory(folders.ImportDir);
  TakenFiles taken;
  for (const std::wstring& path : paths) {
    const std::wstring name = FileNameOf(path);
    const std::wstring target = JoinPath(folders.ImportDir, name);
    if (platform::PathExists(target)) {
      // Files are compared by identity and not by path text, so another spelling of the same path
      // is recognized too. Such a file appears in neither Entries nor Problems.
      if (SameFile(path, target)) continue;
      if (!confirm(say(L"{} holds {} already. Replace it with {}?", L"{} 中已有 {}。要用 {} 替换它吗？",
                       {folders.ImportDir, name, path}))) {
        // A refusal skips this file only; the rest are still taken.
        continue;
      }
    }
    switch (CopyWholeFile(path, target)) {
      // Entries can repeat a number: 12.data and 00012.data are two targets, and both give 12.
      case CopyOutcome::kCopied: taken.Entries.push_back(*ImportEntryNumber(name)); break;
      case CopyOutcome::kSourceUnreadable:
        taken.Problems.push_back(say(L"Cannot read {}.", L"无法读取 {}。", {path}));
        break;
      case CopyOutcome::kTargetUnwritable:
        taken.Problems.push_back(say(L"Cannot write {}: check the free space and that you may write in its folder.",
                                     L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限。", {target}));
        break;
    }
  }
  return taken;
}

std::vector<std::wstring> EntryFilesOf(const Workspace& folders, std::uint32_t entry) {
  std::vector<std::wstring> files;
  for (const platform::DirectoryEntry& file : platform::ListDirectory(folders.ImportDir, kEntryFileExtension)) {
    const std::wstring path = JoinPath(folders.ImportDir, file.Name);
    // The entry is widened to the signed 64 bits of the parsed number, so that no large entry
    // turns negative in the comparison.
    if (!file.IsDirectory && IsEntryFile(path) && ImportEntryNumber(file.Name) == std::int64_t{entry}) {
      files.push_back(path);
    }
  }
  return files;
}

}  // namespace ldporter::gui
