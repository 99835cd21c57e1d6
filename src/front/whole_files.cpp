/*
 * Reads and writes files in one piece, finds files below a folder, and handles paths and the
 * wording of failures. ReadWholeFile gives either every byte or an outcome that says why not, and
 * WriteWholeFile works on a staged file that takes the target's place as its last step. FilesBelow
 * starts CollectFilesBelow with an empty set of walked folders, which the recursion shares.
 * Suffixes are compared through LowerAscii throughout.
 */
#include "front/whole_files.h"

#include <algorithm>
#include <optional>
#include <set>

#include "common/byte_buffer.h"
#include "common/staged_file.h"
#include "common/workspace.h"
#include "front/backup_words.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

// Each folder is walked once, however many links lead to it: a link to a folder above
// its own would lead round for ever.
void CollectFilesBelow(const std::wstring& folder, std::wstring_view suffix, std::set<platform::FileIdentity>& walked,
                       std::vector<std::wstring>& files) {
  // A folder whose identity cannot be had is left out without a word, along with all below it. The
  // insert fails for a folder already walked, which is what ends a loop of links.
  const std::optional<platform::FileIdentity> identity = platform::IdentityOf(folder);
  if (!identity || !walked.insert(*identity).second) return;
  for (const platform::DirectoryEntry& item : platform::ListDirectory(folder, L"")) {
    // Following ".." would climb out of the starting folder and collect files from beside and
    // above it.
    if (item.Name == L"." || item.Name == L"..") continue;
    const std::wstring path = JoinPath(folder, item.Name);
    if (item.IsDirectory) {
      CollectFilesBelow(path, suffix, walked, files);
    } else if (EndsWithIgnoringCase(item.Name, suffix)) {
      files.push_back(path);
    }
  }
}

}  // namespace

// Touches A to Z only and does not depend on the locale; an accented capital stays as it is and
// differs from its small letter.
wchar_t LowerAscii(wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

bool EndsWithIgnoringCase(std::wstring_view text, std::wstring_view suffix) {
  // The length is tested first, since otherwise the start of the comparison would lie before the
  // text.
  return text.size() >= suffix.size() &&
         std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](wchar_t a, wchar_t b) { return LowerAscii(a) == LowerAscii(b); });
}

FileRead ReadWholeFile(const std::wstring& path) {
  const std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kReadSequential);
  if (!file) return {FileReadOutcome::kOpenFailed, {}};
  const std::optional<std::uint64_t> size = file->Size();
  if (!size) return {FileReadOutcome::kReadFailed, {}};
  // The buffer takes the full size at once, so a file too large for memory is refused before any
  // of it is read.
  std::optional<std::vector<std::uint8_t>> bytes = ZeroedVector(*size);
  if (!bytes) return {FileReadOutcome::kNoMemory, {}};
  const platform::File::ReadResult read = file->ReadAt(0, *bytes);
  // A short read is a failure too: 90 bytes of an expected 100, as when the file shrank after its
  // size was taken, must not pass for the whole file.
  if (!read.Ok || read.Count != bytes->size()) return {FileReadOutcome::kReadFailed, {}};
  return {FileReadOutcome::kRead, std::move(*bytes)};
}

FileWriteOutcome WriteWholeFile(const std::wstring& path, std::span<const std::uint8_t> bytes) {
  std::optional<StagedFile> staged = StagedFile::Create(path);
  // Each step runs only if the one before it succeeded, so Place is never reached with bytes
  // missing.
  if (!staged || !staged->File().WriteAt(0, bytes) || !staged->Finish()) return FileWriteOutcome::kFailed;
  // Asked before Place, which is the step that would replace the file.
  if (staged->TargetIsReadOnly()) return FileWriteOutcome::kReadOnly;
  return staged->Place() ? FileWriteOutcome::kWritten : FileWriteOutcome::kFailed;
}

bool IsFolder(const std::wstring& path) {
  // The listing tells a folder from a file that exists but cannot be opened, for want of
  // permission for example. A path whose listing holds no item at all gives false.
  return platform::PathExists(path) && !platform::File::Open(path, platform::File::Mode::kReadSequential) &&
         !platform::ListDirectory(path, L"").empty();
}

std::vector<std::wstring> FilesBelow(const std::wstring& folder, std::wstring_view suffix) {
  std::vector<std::wstring> files;
  std::set<platform::FileIdentity> walked;
  CollectFilesBelow(folder, suffix, walked, files);
  // The walk mixes the files of a folder with those of its subfolders in listing order; sorting
  // makes the result the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

std::wstring ReplaceSuffix(std::wstring_view path, std::wstring_view suffix, std::wstring_view replacement) {
  const std::wstring_view stem =
      EndsWithIgnoringCase(path, suffix) ? path.substr(0, path.size() - suffix.size()) : path;
  return std::wstring(stem) + std::wstring(replacement);
}

std::size_t FileNameStart(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(std::wstring{L'/', platform::kPathSeparator});
  // "a/b.dds" gives 2 and "b.dds" gives 0. A path that ends in a separator gives its own length,
  // so the name after it is empty.
  return separator == std::wstring_view::npos ? 0 : separator + 1;
}

std::wstring DescribeFileRead(const Words& say, FileReadOutcome outcome, std::wstring_view path) {
  switch (outcome) {
    case FileReadOutcome::kRead: break;
    case FileReadOutcome::kOpenFailed: return say(L"Cannot open {}.", L"无法打开 {}。", {path});
    case FileReadOutcome::kReadFailed: return DescribeUnreadable(say, path);
    case FileReadOutcome::kNoMemory: return say(L"Not enough memory to read {}.", L"内存不足，无法读取 {}。", {path});
  }
  return {};
}

const char* FileReadKey(FileReadOutcome outcome) {
  switch (outcome) {
    case FileReadOutcome::kRead: break;
    case FileReadOutcome::kOpenFailed: return "open_failed";
    case FileReadOutcome::kReadFailed: return "read_failed";
    case FileReadOutcome::kNoMemory: return "no_memory";
  }
  return "read";
}

std::wstring DescribeFileWrite(const Words& say, FileWriteOutcome outcome, std::wstring_view path) {
  if (outcome == FileWriteOutcome::kReadOnly) return DescribeReadOnly(say, path);
  // Every outcome but kReadOnly gets this sentence, kWritten included, so call this and
  // FileWriteKey only after a write that did not succeed.
  return say(L"Cannot write {}.", L"无法写入 {}。", {path});
}

const char* FileWriteKey(FileWriteOutcome outcome) {
  return outcome == FileWriteOutcome::kReadOnly ? "read_only" : "write_failed";
}

}  // namespace ldporter
