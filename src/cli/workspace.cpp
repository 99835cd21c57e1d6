/*
 * Composes archive file names and workspace paths from an archive index, and entry file names from
 * an entry number. One table supplies the name for both archive and directories, so the two stay
 * matched; its lookups use at(), which throws std::out_of_range for an index of 5 or more.
 */
#include "cli/workspace.h"

#include "platform/platform.h"

namespace ldporter {

const std::array<std::wstring_view, kArchiveCount> ArchiveNameTable = {L"1ST", L"2ND", L"A", L"B", L"C"};

std::wstring CurrentImportDir;
std::wstring CurrentTextureDir;

std::wstring ArchiveFileName(std::uint32_t archiveIndex) {
  std::wstring name = L"LINKDATA_";
  name += ArchiveNameTable.at(archiveIndex);
  name += L"_ENG.BIN";
  return name;
}

std::wstring JoinPath(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  path += platform::kPathSeparator;
  path += name;
  return path;
}

void MakeDirectoryIfMissing(const std::wstring& path) {
  if (!platform::PathExists(path)) platform::MakeDirectory(path);
}

std::wstring ExtractedDir(std::uint32_t archiveIndex) {
  return JoinPath(kExtractedRoot, ArchiveNameTable.at(archiveIndex));
}

std::wstring ImportDir(std::uint32_t archiveIndex) { return JoinPath(kImportRoot, ArchiveNameTable.at(archiveIndex)); }

std::wstring TextureDir(std::uint32_t archiveIndex) { return JoinPath(ExtractedDir(archiveIndex), L"Textures"); }

std::wstring EntryFileName(std::uint32_t entryNumber) {
  constexpr std::size_t kMinimumDigits = 5;
  std::wstring digits = std::to_wstring(entryNumber);
  // Pads only short numbers: 42 gets three zeros, while 123456 keeps its six digits. Without the
  // test the unsigned subtraction would wrap for it.
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), L'0');
  return digits + std::wstring(kEntryFileExtension);
}

}  // namespace ldporter
