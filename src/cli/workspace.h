// Names of the archives and of the workspace next to them: every path the program reads
// or writes is composed here, relative to the current directory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace ldporter {

inline constexpr std::size_t kArchiveCount = 5;

// Archive names by archive index (the archive number of the command line less one).
extern const std::array<std::wstring_view, kArchiveCount> ArchiveNameTable;

// The directories that carry the selected archive's workspace between the operations.
// Both start empty; each assignment replaces the whole value, without trailing separator.
extern std::wstring CurrentImportDir;
extern std::wstring CurrentTextureDir;

inline constexpr std::wstring_view kExtractedRoot = L"Extracted";
inline constexpr std::wstring_view kImportRoot = L"Import";
inline constexpr std::wstring_view kEntryFileExtension = L".data";

// LINKDATA_<name>_ENG.BIN
std::wstring ArchiveFileName(std::uint32_t archiveIndex);

// Extracted<sep><name>, Import<sep><name> and Extracted<sep><name><sep>Textures.
std::wstring ExtractedDir(std::uint32_t archiveIndex);
std::wstring ImportDir(std::uint32_t archiveIndex);
std::wstring TextureDir(std::uint32_t archiveIndex);

// The entry number, zero-filled to at least five digits, then ".data": 00042.data.
std::wstring EntryFileName(std::uint32_t entryNumber);

// directory<sep>name
std::wstring JoinPath(std::wstring_view directory, std::wstring_view name);

// Makes a workspace directory unless the path exists. A directory that cannot be made
// shows up later, as a file that cannot be created in it.
void MakeDirectoryIfMissing(const std::wstring& path);

}  // namespace ldporter
