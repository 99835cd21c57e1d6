// Names of the archives and of the workspace beside them: every path the operations read
// or write is composed here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ldporter {

inline constexpr std::size_t kArchiveCount = 5;

// Archive names by archive index (the archive number of the command line less one).
extern const std::array<std::wstring_view, kArchiveCount> ArchiveNameTable;

// Archive index 0 to 4 for the archive numbers "1" to "5"; nothing for any other text.
std::optional<std::uint32_t> ParseArchiveIndex(std::wstring_view text);

inline constexpr std::wstring_view kExtractedRoot = L"Extracted";
inline constexpr std::wstring_view kImportRoot = L"Import";
inline constexpr std::wstring_view kEntryFileExtension = L".data";

// LINKDATA_<name>_ENG.BIN
std::wstring ArchiveFileName(std::wstring_view name);

// The <name> of a file name LINKDATA_<name>_ENG.BIN, letter case of the fixed parts
// ignored (as Windows names files); nothing for a name of another form.
std::optional<std::wstring> ArchiveNameOf(std::wstring_view fileName);

// The folders of one archive's workspace, each without a trailing separator. They lie in
// the archive's folder, which is the current directory for ldporter.
struct Workspace {
  std::wstring ExtractedRoot;  // Extracted
  std::wstring ExtractedDir;   // Extracted<sep><name>: the exported entry files
  std::wstring ImportRoot;     // Import
  std::wstring ImportDir;      // Import<sep><name>: the entry files that import takes
  std::wstring TextureDir;     // Extracted<sep><name><sep>Textures
};

// The workspace of archive `name` in `folder`; an empty folder is the current directory,
// and the paths are then relative.
Workspace WorkspaceOf(std::wstring_view folder, std::wstring_view name);

// The entry number, zero-filled to at least five digits, then ".data": 00042.data.
std::wstring EntryFileName(std::uint32_t entryNumber);

// directory<sep>name, or name alone when the directory is empty (the current one); no
// separator is added behind one that ends a directory already, or behind a drive ("E:").
std::wstring JoinPath(std::wstring_view directory, std::wstring_view name);

// Makes a workspace directory unless the path exists. A directory that cannot be made
// shows up later, as a file that cannot be created in it.
void MakeDirectoryIfMissing(const std::wstring& path);

}  // namespace ldporter
