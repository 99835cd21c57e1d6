/*
 * Composes and takes apart the names that the operations work with, as pure text except for the
 * test and creation of a directory. JoinPath is the base of the workspace: each root is joined to
 * the folder, and each archive's directory to its root, so an empty folder makes all of them
 * relative.
 */
#include "common/workspace.h"

#include <algorithm>

#include "platform/platform.h"

namespace ldporter {
namespace {

constexpr std::wstring_view kArchivePrefix = L"LINKDATA_";
constexpr std::wstring_view kArchiveSuffix = L"_ENG.BIN";

// The sizes are compared first because std::equal reads as many characters of b as a has. Only a
// to z are folded.
bool EqualIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  const auto upper = [](wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](wchar_t x, wchar_t y) { return upper(x) == upper(y); });
}

}  // namespace

const std::array<std::wstring_view, kArchiveCount> ArchiveNameTable = {L"1ST", L"2ND", L"A", L"B", L"C"};

std::optional<std::uint32_t> ParseArchiveIndex(std::wstring_view text) {
  if (text.size() != 1 || text[0] < L'1' || text[0] > L'5') return std::nullopt;
  return static_cast<std::uint32_t>(text[0] - L'1');
}

std::wstring ArchiveFileName(std::wstring_view name) {
  std::wstring fileName(kArchivePrefix);
  fileName += name;
  fileName += kArchiveSuffix;
  return fileName;
}

std::optional<std::wstring> ArchiveNameOf(std::wstring_view fileName) {
  // The fixed parts have 9 and 8 characters, so a name needs at least 18: this refuses an empty
  // middle and keeps the subtractions below from wrapping.
  if (fileName.size() <= kArchivePrefix.size() + kArchiveSuffix.size()) return std::nullopt;
  if (!EqualIgnoringAsciiCase(fileName.substr(0, kArchivePrefix.size()), kArchivePrefix) ||
      !EqualIgnoringAsciiCase(fileName.substr(fileName.size() - kArchiveSuffix.size()), kArchiveSuffix)) {
    return std::nullopt;
  }
  // The middle keeps its letter case: linkdata_a_eng.bin gives "a".
  return std::wstring(
      fileName.substr(kArchivePrefix.size(), fileName.size() - kArchivePrefix.size() - kArchiveSuffix.size()));
}

std::wstring JoinPath(std::wstring_view directory, std::wstring_view name) {
  std::wstring path(directory);
  // A directory that ends in a separator or a drive ("/", "E:\", "E:") takes none.
  if (platform::FileNameStart(path) != path.size()) path += platform::kPathSeparator;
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
  // The sizes are unsigned, so the difference is taken only for short numbers: 42 gets three
  // zeros, 123456 stays as it is.
  if (digits.size() < kMinimumDigits) digits.insert(0, kMinimumDigits - digits.size(), L'0');
  return digits + std::wstring(kEntryFileExtension);
}

}  // namespace ldporter
