// The platform seam on Windows, with the Win32 calls and settings the program relies on.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace ldporter::platform {

const wchar_t kPathSeparator = L'\\';

namespace {

HANDLE g_consoleOutput = INVALID_HANDLE_VALUE;
bool g_outputIsConsole = false;

// ReadFile, WriteFile and WriteConsoleW take DWORD counts; stay far below the limit.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;
constexpr std::size_t kMaxConsoleChunk = 8192;  // characters per WriteConsoleW call

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool SeekTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

bool WriteAllToHandle(HANDLE handle, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(size, kMaxTransfer));
    if (WriteFile(handle, data, want, &written, nullptr) == 0 || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Characters the code page lacks are replaced; empty when nothing converts.
std::string EncodeInCodePage(UINT codePage, std::wstring_view text) {
  const auto length = static_cast<int>(text.size());
  const int size = WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, 0, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Redirected output: the user's ANSI code page, with characters it lacks replaced.
void WriteInAnsiCodePage(std::wstring_view text) {
  const std::string bytes = EncodeInCodePage(GetACP(), text);
  WriteAllToHandle(g_consoleOutput, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

void WriteToConsoleWindow(std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(text.size(), kMaxConsoleChunk));
    if (WriteConsoleW(g_consoleOutput, text.data(), want, &written, nullptr) == 0 || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace

void InitConsole() {
  g_consoleOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  g_outputIsConsole = GetConsoleMode(g_consoleOutput, &mode) != 0;
}

void ConsoleWrite(std::wstring_view text) {
  if (text.empty() || g_consoleOutput == INVALID_HANDLE_VALUE || g_consoleOutput == nullptr) return;
  if (g_outputIsConsole) {
    WriteToConsoleWindow(text);
  } else {
    WriteInAnsiCodePage(text);
  }
}

void WaitForKey() {
  std::fflush(nullptr);
  std::system("pause");
}

bool PathExists(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

bool MakeDirectory(const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }

std::vector<DirectoryEntry> ListDirectory(const std::wstring& directory, std::wstring_view suffix) {
  std::vector<DirectoryEntry> entries;
  std::wstring pattern = directory;
  pattern += kPathSeparator;
  pattern += L'*';
  pattern += suffix;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return entries;
  do {
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (FindNextFileW(search, &found) != 0);
  FindClose(search);
  return entries;
}

std::optional<File> File::Open(const std::wstring& path, Mode mode) {
  DWORD access = GENERIC_WRITE;
  DWORD share = FILE_SHARE_WRITE;
  DWORD disposition = OPEN_EXISTING;
  DWORD attributes = FILE_ATTRIBUTE_NORMAL;
  switch (mode) {
    case Mode::kReadRandomAccess:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      attributes |= FILE_FLAG_RANDOM_ACCESS;
      break;
    case Mode::kCreateOrTruncate: disposition = CREATE_ALWAYS; break;
    case Mode::kWriteExisting: break;
    case Mode::kReadSequential:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
      break;
  }
  const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  return File(reinterpret_cast<std::intptr_t>(handle));
}

void File::Close() noexcept {
  if (handle_ != kNoHandle) CloseHandle(ToHandle(handle_));
  handle_ = kNoHandle;
}

std::optional<std::uint64_t> File::Size() const {
  LARGE_INTEGER size;
  if (GetFileSizeEx(ToHandle(handle_), &size) == 0) return std::nullopt;
  return static_cast<std::uint64_t>(size.QuadPart);
}

File::ReadResult File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  ReadResult result;
  const HANDLE file = ToHandle(handle_);
  if (!into.empty() && !SeekTo(file, offset)) {
    // Systems refuse positions beyond what a file can reach; such a read lies past the end.
    result.Ok = IsPastTheEnd(offset);
    return result;
  }
  while (result.Count < into.size()) {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(into.size() - result.Count, kMaxTransfer));
    if (ReadFile(file, into.data() + result.Count, want, &got, nullptr) == 0) {
      result.Ok = IsPastTheEnd(offset + result.Count);
      return result;
    }
    if (got == 0) break;  // end of file
    result.Count += got;
  }
  result.Ok = true;
  return result;
}

bool File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const {
  const HANDLE file = ToHandle(handle_);
  return SeekTo(file, offset) && WriteAllToHandle(file, data.data(), data.size());
}

// Not on Windows: a mapping's file is extended without its disk space being taken first
// where the file system can do so (wine's files are sparse), and a page the disk then has
// no room for raises an exception instead of failing a call. Files are written with WriteAt.
std::optional<FileMapping> File::MapForWriting(std::size_t /*size*/) const { return std::nullopt; }

FileMapping::~FileMapping() = default;

bool File::Flush() const { return FlushFileBuffers(ToHandle(handle_)) != 0; }

bool RenameReplacing(const std::wstring& from, const std::wstring& to) {
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

std::string FileNameBytes(std::wstring_view name) { return EncodeInCodePage(CP_UTF8, name); }

}  // namespace ldporter::platform
