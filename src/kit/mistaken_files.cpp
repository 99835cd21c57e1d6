/*
 * Lists, in sorted order, the files of an import folder whose names carry .data anywhere but at
 * the end, or end in .dds or .png; directories are skipped.
 */
#include "kit/mistaken_files.h"

#include <algorithm>

#include "kit/kit_files.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

bool LooksLikeAMistake(const std::wstring& name) {
  if (EndsWithIgnoringCase(name, L".data")) return false;  // import takes it
  std::wstring lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
  // Names ending in .data have already left, so .data found here has something after it:
  // 12.data.txt is listed, 12.data is not.
  return lower.find(L".data") != std::wstring::npos || lower.ends_with(L".dds") || lower.ends_with(L".png");
}

}  // namespace

std::vector<std::wstring> MistakenFiles(const std::wstring& importDir) {
  std::vector<std::wstring> names;
  for (const platform::DirectoryEntry& item : platform::ListDirectory(importDir, L"")) {
    if (!item.IsDirectory && LooksLikeAMistake(item.Name)) names.push_back(item.Name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace ldporter::kit
