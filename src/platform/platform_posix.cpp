// The platform seam on Linux and other POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>
#include <memory>

#include "platform/memory_settings.h"
#include "platform/platform.h"
#include "platform/utf8.h"

namespace ldporter::platform {

const wchar_t kPathSeparator = L'/';

namespace {

// The character conversion of the user's default locale; null means UTF-8, which is
// also what a C or POSIX locale, or a locale that cannot be built, gets.
locale_t g_consoleLocale = nullptr;

// Each read call moves at most this much, well inside what ssize_t can report.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

constexpr int kMaxLinksFollowed = 40;

void WriteAllToFd(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, std::min(size, kMaxTransfer));
    if (written < 0) {
      if (errno == EINTR) continue;
      return;  // nothing sensible is left to tell about a console that cannot be written
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

// Converts with the user's locale; empty when some character has no form there.
std::optional<std::string> EncodeInLocale(std::wstring_view text, locale_t locale) {
  std::string out;
  out.reserve(text.size() * 2);
  const locale_t previous = uselocale(locale);
  std::mbstate_t state{};
  char buffer[MB_LEN_MAX];
  bool ok = true;
  for (const wchar_t wide : text) {
    const std::size_t length = std::wcrtomb(buffer, wide, &state);
    if (length == static_cast<std::size_t>(-1)) {
      ok = false;
      break;
    }
    out.append(buffer, length);
  }
  uselocale(previous);
  if (!ok) return std::nullopt;
  return out;
}

// In the user's locale where it can hold the text, in UTF-8 otherwise.
void WriteText(int fd, std::wstring_view text) {
  std::optional<std::string> bytes;
  if (g_consoleLocale != nullptr) bytes = EncodeInLocale(text, g_consoleLocale);
  if (!bytes) bytes = EncodeUtf8(text);
  WriteAllToFd(fd, bytes->data(), bytes->size());
}

bool IsUtf8OrAscii(const char* codeset) {
  return std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "ANSI_X3.4-1968") == 0;
}

// Only the ASCII letters fold, as they do for this suffix in the Windows search; every
// other character is compared whole.
wchar_t AsciiLower(wchar_t c) { return c >= L'A' && c <= L'Z' ? c - L'A' + L'a' : c; }

bool EndsWithIgnoringAsciiCase(std::wstring_view name, std::wstring_view suffix) {
  if (name.size() < suffix.size()) return false;
  return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                    [](wchar_t a, wchar_t b) { return AsciiLower(a) == AsciiLower(b); });
}

// A stream of opendir, closed when the object goes.
struct CloseDirectoryStream {
  void operator()(DIR* stream) const { closedir(stream); }
};
using DirectoryStream = std::unique_ptr<DIR, CloseDirectoryStream>;

bool IsDirectoryPath(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads one byte from standard input, whatever it is; end of input counts as a key.
void ReadOneByte() {
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) < 0 && errno == EINTR) {
  }
}

int ToFd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

void InitConsole() {
  // A reader of the output that goes away (`| head -n 1`) must not end the run: writes to
  // it then fail with EPIPE, and ConsoleWrite passes over them.
  signal(SIGPIPE, SIG_IGN);
  const locale_t userLocale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (userLocale == nullptr) return;
  if (IsUtf8OrAscii(nl_langinfo_l(CODESET, userLocale))) {
    freelocale(userLocale);
    return;
  }
  g_consoleLocale = userLocale;  // kept for the rest of the process
}

void ConsoleWrite(std::wstring_view text) { WriteText(STDOUT_FILENO, text); }

void ConsoleWriteLines(std::wstring_view lines) {
  if (g_consoleLocale == nullptr) {
    WriteText(STDOUT_FILENO, lines);  // UTF-8 holds every line
    return;
  }
  // Lines the locale holds go out together; a line it cannot hold on its own, in UTF-8.
  std::string bytes;
  while (!lines.empty()) {
    const std::size_t end = std::min(lines.find(L'\n'), lines.size() - 1) + 1;
    const std::wstring_view line = lines.substr(0, end);
    const std::optional<std::string> inLocale = EncodeInLocale(line, g_consoleLocale);
    bytes += inLocale ? *inLocale : EncodeUtf8(line);
    lines.remove_prefix(end);
  }
  WriteAllToFd(STDOUT_FILENO, bytes.data(), bytes.size());
}

void ErrorWrite(std::wstring_view text) { WriteText(STDERR_FILENO, text); }

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) != 0; }

bool UserLanguageIsChinese() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return std::strncmp(value, "zh", 2) == 0;
  }
  return false;
}

std::string TextToUtf8(std::wstring_view text) { return EncodeUtf8(text); }

std::wstring TextFromUtf8(std::string_view bytes) { return DecodeUtf8(bytes); }

bool RunsAloneOnItsConsole() { return false; }

void WaitForKey() {
  ConsoleWrite(L"Press any key to continue . . . ");
  termios saved{};
  if (isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved) == 0) {
    // One key, unechoed, without Enter; Ctrl+C is read as a key too, so the terminal
    // is always put back as it was.
    termios raw = saved;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
    ReadOneByte();
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  } else {
    ReadOneByte();
  }
  ConsoleWrite(L"\n");
}

std::size_t FileNameStart(std::wstring_view path) {
  const std::size_t separator = path.rfind(L'/');
  return separator == std::wstring_view::npos ? 0 : separator + 1;
}

std::wstring TidyTypedPath(std::wstring_view path) {
  while (path.size() > 1 && path.back() == L'/') path.remove_suffix(1);
  return std::wstring(path);
}

std::vector<std::wstring> ExpandWildcards(const std::wstring& path) { return {path}; }

std::uint64_t AddressSpaceSize() {
  const std::uint64_t addressable = std::numeric_limits<std::uintptr_t>::max();
  rlimit limit{};
  if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return addressable;
  return std::min<std::uint64_t>(limit.rlim_cur, addressable);
}

std::uint64_t FreeAddressSpace() {
  const std::uint64_t size = AddressSpaceSize();
  // The first figure of statm is the pages of address space the process has mapped.
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return size;
  unsigned long long pages = 0;
  const bool read = std::fscanf(statm, "%llu", &pages) == 1;
  std::fclose(statm);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (!read || pageSize <= 0) return size;
  const std::uint64_t used = pages * static_cast<std::uint64_t>(pageSize);
  return used < size ? size - used : 0;
}

bool PathExists(const std::wstring& path) {
  struct stat info {};
  return stat(EncodeUtf8(path).c_str(), &info) == 0;
}

bool IsReadOnly(const std::wstring& path) {
  struct stat info {};
  return stat(EncodeUtf8(path).c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
         (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

bool MakeDirectory(const std::wstring& path) { return mkdir(EncodeUtf8(path).c_str(), 0777) == 0; }

std::vector<DirectoryEntry> ListDirectory(const std::wstring& directory, std::wstring_view suffix) {
  std::vector<DirectoryEntry> entries;
  const std::string directoryBytes = EncodeUtf8(directory);
  const DirectoryStream stream(opendir(directoryBytes.c_str()));
  if (!stream) return entries;
  while (const dirent* item = readdir(stream.get())) {
    std::wstring name = DecodeUtf8(item->d_name);
    if (!EndsWithIgnoringAsciiCase(name, suffix)) continue;
    bool isDirectory = item->d_type == DT_DIR;
    if (item->d_type == DT_UNKNOWN || item->d_type == DT_LNK) {
      isDirectory = IsDirectoryPath(directoryBytes + "/" + item->d_name);
    }
    entries.push_back({std::move(name), isDirectory});
  }
  return entries;
}

std::optional<FileIdentity> IdentityOf(const std::wstring& path) {
  struct stat info {};
  if (stat(EncodeUtf8(path).c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

std::optional<FileStamp> StampOf(const std::wstring& path) {
  struct stat info {};
  if (stat(EncodeUtf8(path).c_str(), &info) != 0) return std::nullopt;
  const auto seconds = static_cast<std::uint64_t>(info.st_mtim.tv_sec);
  return FileStamp{static_cast<std::uint64_t>(info.st_size),
                   seconds * 1'000'000'000 + static_cast<std::uint64_t>(info.st_mtim.tv_nsec)};
}

WriteAccess ProbeWriting(const std::wstring& path) {
  const int fd = open(EncodeUtf8(path).c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd >= 0) {
    close(fd);
    return WriteAccess::kWritable;
  }
  return errno == EACCES || errno == EPERM || errno == EROFS ? WriteAccess::kDenied : WriteAccess::kRefused;
}

std::optional<File> File::Open(const std::wstring& path, Mode mode) {
  int flags = O_CLOEXEC;
  switch (mode) {
    // A FIFO opened for reading would wait for a writer: opened without waiting, and refused below.
    case Mode::kReadRandomAccess: flags |= O_RDONLY | O_NONBLOCK; break;
    case Mode::kCreateOrTruncate: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case Mode::kWriteExisting: flags |= O_WRONLY; break;
    case Mode::kReadSequential: flags |= O_RDONLY; break;
    case Mode::kCreateNew: flags |= O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW; break;
  }
  const int fd = open(EncodeUtf8(path).c_str(), flags, 0666);
  if (fd < 0) return std::nullopt;
  File file(fd);
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) return std::nullopt;  // only files
  if (mode == Mode::kReadRandomAccess && (!S_ISREG(info.st_mode) || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
    return std::nullopt;
  }
  if (mode == Mode::kReadRandomAccess) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
  if (mode == Mode::kReadSequential) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  return file;
}

std::optional<std::uint64_t> ReadableFileLength(const std::wstring& path) {
  // Opened as File::Open opens it for reading, without waiting for a FIFO's writer.
  const int fd = open(EncodeUtf8(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  close(fd);
  if (!regular) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

void File::Close() noexcept {
  if (handle_ != kNoHandle) close(ToFd(handle_));
  handle_ = kNoHandle;
}

std::optional<std::uint64_t> File::Size() const {
  struct stat info {};
  if (fstat(ToFd(handle_), &info) != 0) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

File::ReadResult File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const {
  ReadResult result;
  while (result.Count < into.size()) {
    const std::uint64_t at = offset + result.Count;
    const std::size_t want = std::min(into.size() - result.Count, kMaxTransfer);
    // Systems refuse positions beyond what a file can reach; such a read lies past the end.
    // A position that no off_t holds is refused here: errno would not say why.
    if (at > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) {
      result.Ok = IsPastTheEnd(at);
      return result;
    }
    const ssize_t got = pread(ToFd(handle_), into.data() + result.Count, want, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result.Ok = IsPastTheEnd(at);
      return result;
    }
    if (got == 0) break;  // end of file
    result.Count += static_cast<std::size_t>(got);
  }
  result.Ok = true;
  return result;
}

bool File::WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const {
  std::size_t done = 0;
  while (done < data.size()) {
    const std::size_t want = std::min(data.size() - done, kWritePieceSize);
    const ssize_t wrote = pwrite(ToFd(handle_), data.data() + done, want, static_cast<off_t>(offset + done));
    if (wrote < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (wrote == 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

// copy_file_range moves the bytes inside the kernel, with no buffer of ours; any error
// (EXDEV between file systems on older kernels, ENOSYS, EINVAL, EOPNOTSUPP, or an error
// of either file) leaves the rest to reading and writing, which also tells which file failed.
File::CopyResult File::CopyFrom(const File& source, std::uint64_t sourceOffset, std::uint64_t length,
                                std::uint64_t offset) const {
  constexpr auto kLargestOffset = static_cast<std::uint64_t>(std::numeric_limits<off_t>::max());
  std::uint64_t done = 0;
  while (done < length && sourceOffset + length <= kLargestOffset && offset + length <= kLargestOffset) {
    auto from = static_cast<off_t>(sourceOffset + done);
    auto to = static_cast<off_t>(offset + done);
    const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kWritePieceSize));
    const ssize_t copied = copy_file_range(ToFd(source.handle_), &from, ToFd(handle_), &to, want, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied < 0) break;
    if (copied == 0) return {CopyOutcome::kCopied, done};  // the end of the source
    done += static_cast<std::uint64_t>(copied);
  }
  return CopyByReading(source, sourceOffset, length, offset, done);
}

bool File::Flush() const {
  while (fdatasync(ToFd(handle_)) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void File::TakePermissionsOf(const std::wstring& model) const {
  struct stat info {};
  if (stat(EncodeUtf8(model).c_str(), &info) != 0) return;  // nothing to take them from
  fchmod(ToFd(handle_), info.st_mode & 07777);
}

bool RenameReplacing(const std::wstring& from, const std::wstring& to) {
  const std::string source = EncodeUtf8(from);
  const std::string target = EncodeUtf8(to);
  struct stat replaced {};
  if (stat(target.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode)) chmod(source.c_str(), replaced.st_mode & 0777);
  return rename(source.c_str(), target.c_str()) == 0;
}

bool RemoveFile(const std::wstring& path) { return unlink(EncodeUtf8(path).c_str()) == 0; }

std::wstring FollowLinks(const std::wstring& path) {
  std::string followed = EncodeUtf8(path);
  // As many links as the system itself follows in one path; a loop of links ends there.
  for (int hop = 0; hop < kMaxLinksFollowed; ++hop) {
    struct stat info {};
    if (lstat(followed.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) break;
    std::string target(static_cast<std::size_t>(info.st_size) + 1, '\0');
    const ssize_t length = readlink(followed.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) break;
    target.resize(static_cast<std::size_t>(length));
    const std::size_t folderEnd = followed.rfind('/');
    if (target.starts_with('/') || folderEnd == std::string::npos) {
      followed = std::move(target);
    } else {
      followed.resize(folderEnd + 1);  // a relative target is taken from the link's folder
      followed += target;
    }
  }
  return DecodeUtf8(followed);
}

std::string FileNameBytes(std::wstring_view name) { return EncodeUtf8(name); }

}  // namespace ldporter::platform
