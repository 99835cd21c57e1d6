// The platform seam on Windows, with the Win32 calls and settings the program relies on.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <limits>
#include <optional>

#include "platform/memory_settings.h"
#include "platform/platform.h"

namespace ldporter::platform {

const wchar_t kPathSeparator = L'\\';

namespace {

// Standard output or standard error, and whether it is a console window.
struct ConsoleStream {
  HANDLE Handle = INVALID_HANDLE_VALUE;
  bool IsConsole = false;
};

ConsoleStream g_output;
ConsoleStream g_error;

// Bytes per ReadFile call and per WriteFile call to the console's streams. Older Windows
// (XP, 32-bit systems) can refuse a single transfer of tens of MiB with
// ERROR_NO_SYSTEM_RESOURCES; this is still large enough that the calls cost nothing next
// to the bytes they move. A file's data goes out in pieces of kWritePieceSize.
constexpr std::size_t kMaxTransfer = std::size_t{8} << 20;
constexpr std::size_t kMaxConsoleChunk = 8192;  // characters per WriteConsoleW call

HANDLE ToHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

bool SeekTo(HANDLE file, std::uint64_t offset) {
  LARGE_INTEGER position;
  position.QuadPart = static_cast<LONGLONG>(offset);
  return SetFilePointerEx(file, position, nullptr, FILE_BEGIN) != 0;
}

// A search of one directory with FindFirstFileW, closed when the object goes.
class DirectorySearch {
 public:
  DirectorySearch(const std::wstring& pattern, WIN32_FIND_DATAW& found)
      : handle_(FindFirstFileW(pattern.c_str(), &found)) {}
  ~DirectorySearch() {
    if (Found()) FindClose(handle_);
  }
  DirectorySearch(const DirectorySearch&) = delete;
  DirectorySearch& operator=(const DirectorySearch&) = delete;

  bool Found() const { return handle_ != INVALID_HANDLE_VALUE; }
  bool Next(WIN32_FIND_DATAW& found) const { return FindNextFileW(handle_, &found) != 0; }

 private:
  HANDLE handle_;
};

// Writes in calls of at most `piece` bytes.
bool WriteAllToHandle(HANDLE handle, const std::uint8_t* data, std::size_t size, std::size_t piece) {
  while (size > 0) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(size, piece));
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

// The text in the code page, or nothing when the code page lacks any of its characters
// (no character stands in for another).
std::optional<std::string> EncodeWholly(UINT codePage, std::wstring_view text) {
  const auto length = static_cast<int>(text.size());
  BOOL lacking = FALSE;
  const int size =
      WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0, nullptr, &lacking);
  if (size <= 0 || lacking != FALSE) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, text.data(), length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// Redirected output: each text in the user's ANSI code page where that holds every one of
// its characters, in UTF-8 otherwise, so that no character is lost.
void WriteRedirected(HANDLE handle, std::wstring_view text) {
  const UINT codePage = GetACP();
  std::optional<std::string> bytes;
  // UTF-8 as the ANSI code page (a setting of Windows 10 and later) takes no flags.
  if (codePage != CP_UTF8) bytes = EncodeWholly(codePage, text);
  if (!bytes) bytes = EncodeInCodePage(CP_UTF8, text);
  WriteAllToHandle(handle, reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size(), kMaxTransfer);
}

void WriteToConsoleWindow(HANDLE handle, std::wstring_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto want = static_cast<DWORD>(std::min(text.size(), kMaxConsoleChunk));
    if (WriteConsoleW(handle, text.data(), want, &written, nullptr) == 0 || written == 0) return;
    text.remove_prefix(written);
  }
}

ConsoleStream OpenStream(DWORD which) {
  ConsoleStream stream;
  stream.Handle = GetStdHandle(which);
  DWORD mode = 0;
  stream.IsConsole = GetConsoleMode(stream.Handle, &mode) != 0;
  return stream;
}

void WriteText(const ConsoleStream& stream, std::wstring_view text) {
  if (text.empty() || stream.Handle == INVALID_HANDLE_VALUE || stream.Handle == nullptr) return;
  if (stream.IsConsole) {
    WriteToConsoleWindow(stream.Handle, text);
  } else {
    WriteRedirected(stream.Handle, text);
  }
}

}  // namespace

void InitConsole() {
  g_output = OpenStream(STD_OUTPUT_HANDLE);
  g_error = OpenStream(STD_ERROR_HANDLE);
}

void ConsoleWrite(std::wstring_view text) { WriteText(g_output, text); }

// Both of ConsoleWrite's ways convert character by character.
void ConsoleWriteLines(std::wstring_view lines) { WriteText(g_output, lines); }

void ErrorWrite(std::wstring_view text) { WriteText(g_error, text); }

bool ErrorIsTerminal() { return g_error.IsConsole; }

bool UserLanguageIsChinese() { return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE; }

std::string TextToUtf8(std::wstring_view text) { return EncodeInCodePage(CP_UTF8, text); }

std::wstring TextFromUtf8(std::string_view bytes) {
  const auto length = static_cast<int>(bytes.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, nullptr, 0);
  if (size <= 0) return {};
  std::wstring text(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, bytes.data(), length, text.data(), size);
  return text;
}

bool RunsAloneOnItsConsole() {
  DWORD processes[2] = {};
  DWORD mode = 0;
  return GetConsoleProcessList(processes, 2) == 1 && GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
}

void WaitForKey() {
  std::fflush(nullptr);
  std::system("pause");
}

std::size_t FileNameStart(std::wstring_view path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator != std::wstring_view::npos) return separator + 1;
  const bool drive = path.size() >= 2 && path[1] == L':' && std::iswalpha(path[0]) != 0;
  return drive ? 2 : 0;
}

std::wstring TidyTypedPath(std::wstring_view path) {
  if (path.ends_with(L'"')) path.remove_suffix(1);
  const auto isSeparator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  // "\" and "E:\" are roots; "E:" is the current folder of drive E.
  const std::size_t root = path.size() >= 2 && path[1] == L':' ? 3 : 1;
  while (path.size() > root && isSeparator(path.back())) path.remove_suffix(1);
  return std::wstring(path);
}

std::vector<std::wstring> ExpandWildcards(const std::wstring& path) {
  const std::size_t start = FileNameStart(path);
  if (path.find_first_of(L"*?", start) == std::wstring::npos) return {path};
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const DirectorySearch search(path, found);
  if (search.Found()) {
    do {
      const std::wstring name = found.cFileName;
      if (name != L"." && name != L"..") names.push_back(name);
    } while (search.Next(found));
  }
  std::sort(names.begin(), names.end());
  std::vector<std::wstring> paths;
  for (const std::wstring& name : names) paths.push_back(path.substr(0, start) + name);
  return paths;
}

namespace {

// The least address space that any process of this pointer width has, for when the system
// does not tell.
constexpr std::uint64_t kLeastAddressSpace = std::uint64_t{1} << (8 * sizeof(void*) - 1);

std::optional<MEMORYSTATUSEX> MemoryStatus() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (GlobalMemoryStatusEx(&status) == 0) return std::nullopt;
  return status;
}

}  // namespace

std::uint64_t AddressSpaceSize() {
  const std::optional<MEMORYSTATUSEX> status = MemoryStatus();
  return status ? status->ullTotalVirtual : kLeastAddressSpace;
}

std::uint64_t FreeAddressSpace() {
  const std::optional<MEMORYSTATUSEX> status = MemoryStatus();
  return status ? status->ullAvailVirtual : kLeastAddressSpace;
}

bool PathExists(const std::wstring& path) {
  // A search finds a file that another program holds without sharing it; the attributes
  // find a folder named with a separator at its end and a drive's root, which a search
  // does not.
  WIN32_FIND_DATAW found;
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES || DirectorySearch(path, found).Found();
}

bool IsReadOnly(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool MakeDirectory(const std::wstring& path) { return CreateDirectoryW(path.c_str(), nullptr) != 0; }

std::vector<DirectoryEntry> ListDirectory(const std::wstring& directory, std::wstring_view suffix) {
  std::vector<DirectoryEntry> entries;
  std::wstring pattern = directory;
  if (FileNameStart(directory) != directory.size()) pattern += kPathSeparator;  // "E:\" and "E:" end in one
  pattern += L'*';
  pattern += suffix;
  WIN32_FIND_DATAW found;
  const DirectorySearch search(pattern, found);
  if (!search.Found()) return entries;
  do {
    entries.push_back({found.cFileName, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
  } while (search.Next(found));
  return entries;
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  // Folders open only with FILE_FLAG_BACKUP_SEMANTICS; no access is asked for.
  const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION information;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  if (!known) return std::nullopt;
  return FileIdentity{information.dwVolumeSerialNumber,
                      std::uint64_t{information.nFileIndexHigh} << 32 | information.nFileIndexLow};
}

std::optional<FileStamp> StampOf(const std::wstring& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data) == 0) return std::nullopt;
  return FileStamp{std::uint64_t{data.nFileSizeHigh} << 32 | data.nFileSizeLow,
                   std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime};
}

WriteAccess ProbeWriting(const std::wstring& path) {
  // The access and sharing of File::Open's kWriteExisting.
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    CloseHandle(handle);
    return WriteAccess::kWritable;
  }
  const DWORD error = GetLastError();
  return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT ? WriteAccess::kDenied : WriteAccess::kRefused;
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
    case Mode::kCreateNew: disposition = CREATE_NEW; break;
    case Mode::kReadSequential:
      access = GENERIC_READ;
      share = FILE_SHARE_READ;
      attributes |= FILE_FLAG_SEQUENTIAL_SCAN;
      break;
  }
  const HANDLE handle = CreateFileW(path.c_str(), access, share, nullptr, disposition, attributes, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  File file(reinterpret_cast<std::intptr_t>(handle));
  // A pipe, the console or another device: only a file on a disk is read at random.
  if (mode == Mode::kReadRandomAccess && GetFileType(handle) != FILE_TYPE_DISK) return std::nullopt;
  return file;
}

std::optional<std::uint64_t> ReadableFileLength(const std::wstring& path) {
  const std::optional<File> file = File::Open(path, File::Mode::kReadRandomAccess);
  return file ? file->Size() : std::nullopt;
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

// Each call reads at the position it names rather than at the handle's file pointer, so
// that threads may read one handle at once (export's decoders and writers read the archive).
File::ReadResult File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  ReadResult result;
  const HANDLE file = ToHandle(handle_);
  while (result.Count < into.size()) {
    const std::uint64_t at = offset + result.Count;
    // Positions beyond what a file can reach lie past the end; the highest of them would
    // name the file pointer to the system.
    if (at > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max())) {
      result.Ok = IsPastTheEnd(at);
      return result;
    }
    OVERLAPPED position{};
    position.Offset = static_cast<DWORD>(at);
    position.OffsetHigh = static_cast<DWORD>(at >> 32);
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(into.size() - result.Count, kMaxTransfer));
    if (ReadFile(file, into.data() + result.Count, want, &got, &position) == 0) {
      // A read at the end of the file fails.
      result.Ok = IsPastTheEnd(at);
      return result;
    }
    if (got == 0) break;  // end of file
    result.Count += got;
  }
  result.Ok = true;
  return result;
}

File::CopyResult File::CopyFrom(const File& source, std::uint64_t sourceOffset, std::uint64_t length,
                                std::uint64_t offset) const {
  return CopyByReading(source, sourceOffset, length, offset, 0);
}

bool File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const {
  const HANDLE file = ToHandle(handle_);
  return SeekTo(file, offset) && WriteAllToHandle(file, data.data(), data.size(), kWritePieceSize);
}

bool File::Flush() const { return FlushFileBuffers(ToHandle(handle_)) != 0; }

void File::TakePermissionsOf(const std::wstring&) const {}

bool RenameReplacing(const std::wstring& from, const std::wstring& to) {
  constexpr DWORD kKept =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  const DWORD replaced = GetFileAttributesW(to.c_str());
  if (replaced != INVALID_FILE_ATTRIBUTES && (replaced & kKept) != 0) {
    SetFileAttributesW(from.c_str(), replaced & kKept);
  }
  return MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool RemoveFile(const std::wstring& path) { return DeleteFileW(path.c_str()) != 0; }

std::wstring FollowLinks(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return path;
  // Windows XP has no symbolic links to files, nor this call: found by name, so that the
  // XP build imports nothing XP lacks.
  using FinalPathCall = DWORD(WINAPI*)(HANDLE, LPWSTR, DWORD, DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const FARPROC found = kernel != nullptr ? GetProcAddress(kernel, "GetFinalPathNameByHandleW") : nullptr;
  if (found == nullptr) return path;
  const auto finalPath = reinterpret_cast<FinalPathCall>(reinterpret_cast<void (*)()>(found));
  const HANDLE file = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::wstring target(MAX_PATH, L'\0');
  DWORD length = finalPath(file, target.data(), static_cast<DWORD>(target.size()), 0);
  if (length >= target.size()) {
    target.resize(length);
    length = finalPath(file, target.data(), static_cast<DWORD>(target.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= target.size()) return path;
  target.resize(length);
  return target;
}

std::string FileNameBytes(std::wstring_view name) { return EncodeInCodePage(CP_UTF8, name); }

}  // namespace ldporter::platform
