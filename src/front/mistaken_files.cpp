/*
 * Lists the files directly in an import folder that look misplaced, judging by name alone and
 * leaving directories out.
 */
#include "front/mistaken_files.h"

#include <algorithm>

#include "platform/platform.h"

namespace ldporter {
namespace {

bool LooksLikeAMistake(const std::wstring& name) {
  std::wstring lower = name;
  // Folds only A to Z, whatever the locale, so that 00012.DATA is treated like 00012.data. The
  // test for that ending comes first, since the search for .data below would match it too.
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; });
  if (lower.ends_with(L".data")) return false;  // import takes it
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

}  // namespace ldporter
