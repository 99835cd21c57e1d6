#include "common/workspace.h"

#include "platform/platform.h"

namespace ldporter {

const std::array<std::wstring_view, kArchiveCount> ArchiveNameTable = {L"1ST", L"2ND", L"A", L"B", L"C"};

std::wstring ArchiveFileName(std::wstring_view name) {
  std::wstring fileName = L"LINKDATA_";
  fileName += name;
  fileName += L"_ENG.BIN";
  return fileName;
}

std::wstring JoinPath(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  if (!path.empty()) path += platform::kPathSeparator;
  path += name;
  return path;
}

void MakeDirectoryIfMissing(const std::wstring& path) {
  if (!platform::PathExists(path)) platform::MakeDirectory(path);
}

Workspace WorkspaceOf(std::wstring_view folder, std::wstring_view name) {
  Workspace workspace;
  workspace.ExtractedRoot = JoinPath(folder, kExtractedRoot);
  workspace.ExtractedDir = JoinPath(workspace.ExtractedRoot, name);
  workspace.ImportRoot = JoinPath(folder, kImportRoot);
  workspace.ImportDir = JoinPath(workspace.ImportRoot, name);
  workspace.TextureDir = JoinPath(workspace.ExtractedDir, L"Textures");
  return workspace;
}

std::wstring EntryFileName(std::uint32_t entryNumber) {
  constexpr std::size_t kMinimumDigits = 5;
  std::wstring digits = std::to_wstring(entryNumber);
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), L'0');
  return digits + std::wstring(kEntryFileExtension);
}

}  // namespace ldporter
