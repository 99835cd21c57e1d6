// Whole files for the texture round trip: read into memory, written under a temporary
// name and given their own only once whole, the files below a folder, and why a file
// could not be read or written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "front/words.h"

namespace ldporter {

enum class FileWriteOutcome { kWritten, kReadOnly, kFailed };

enum class FileReadOutcome { kRead, kOpenFailed, kReadFailed, kNoMemory };

struct FileRead {
  FileReadOutcome Outcome = FileReadOutcome::kOpenFailed;
  std::vector<std::uint8_t> Bytes;  // when read
};

FileRead ReadWholeFile(const std::wstring& path);

// Replaces or creates the file only once all of `bytes` are on the disk; a read-only file
// is not replaced. The file is as it was unless written.
FileWriteOutcome WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes);

// A path that exists and does not open as a file, but can be searched as a folder.
bool IsFolder(const std::wstring& path);

// The files in `folder` and in every folder below it whose names end in `suffix`, letter
// case ignored, in the order of their paths. A folder that links lead to more than once
// is walked once.
std::vector<std::wstring> FilesBelow(const std::wstring& folder, std::wstring_view suffix);

// `path` without `suffix` at its end (letter case ignored; kept when it is not there),
// then `replacement`: a.DDS becomes a.png.
std::wstring ReplaceSuffix(std::wstring_view path, std::wstring_view suffix, std::wstring_view replacement);

// Letter case of ASCII ignored.
wchar_t LowerAscii(wchar_t c);
bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view suffix);

// Where a path's last part begins: after its last separator ("/" on every system, and the
// system's own).
std::size_t FileNameStart(std::wstring_view path);

// Why a file could not be read, in the user's words.
std::wstring DescribeFileRead(const Words& say, FileReadOutcome outcome, std::wstring_view path);

// The stable name of the outcome in JSON.
const char* FileReadKey(FileReadOutcome outcome);

// Why a file was not written, in the user's words, and the stable name of it in JSON.
std::wstring DescribeFileWrite(const Words& say, FileWriteOutcome outcome, std::wstring_view path);
const char* FileWriteKey(FileWriteOutcome outcome);

}  // namespace ldporter
