// The one place where the program meets the operating system. Everything above this
// header is the same on every platform; platform_posix.cpp and platform_win32.cpp are
// its two implementations, and the build picks one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ldporter::platform {

// Separator between the components of a relative path.
extern const wchar_t kPathSeparator;

// Console -------------------------------------------------------------------------------

// Picks the console encoding from the user's default locale, and makes sure that an
// output nobody reads any more never ends the process. Called once, first thing.
void InitConsole();

// Writes text to standard output at once. Text the console encoding cannot hold is never
// dropped: it is written in a form that can hold it (see the platform files).
void ConsoleWrite(std::wstring_view text);

// Whole lines, each converted as ConsoleWrite converts a text of its own: a line the
// console encoding cannot hold costs the others nothing. For output of many lines at once.
void ConsoleWriteLines(std::wstring_view lines);

// The same as ConsoleWrite for standard error.
void ErrorWrite(std::wstring_view text);

// Whether standard error is a terminal (a console window on Windows), where a line that
// shows progress may be redrawn.
bool ErrorIsTerminal();

// Whether the user reads Chinese: the user interface language on Windows; LC_ALL,
// LC_MESSAGES or LANG, the first one set, on POSIX.
bool UserLanguageIsChinese();

// Text as UTF-8 and back, for what speaks UTF-8 whatever the platform (JSON, the command-
// line parser of ldkit). Text that is not valid becomes U+FFFD, except on POSIX, where the
// bytes of file names that are not UTF-8 survive the round trip.
std::string TextToUtf8(std::wstring_view text);
std::wstring TextFromUtf8(std::string_view bytes);

// Whether the program is the only one on its console and reads its input from it: what
// Explorer gives a console program that is double-clicked or has a file dropped on it,
// whose window closes as it ends. Never when it runs in a console window of its own
// user's, in a script, or with its input from a pipe or a file; never on POSIX.
bool RunsAloneOnItsConsole();

// Waits for one key press, after a prompt; end of input also ends the wait. Everything
// written before is on the console when the wait starts.
void WaitForKey();

// Paths as people type them ----------------------------------------------------------------

// Where a path's last part begins: after its last separator ("/" on every system, and the
// system's own), or on Windows after a drive of a drive-relative path ("E:name").
std::size_t FileNameStart(std::wstring_view path);

// The path without what people type around it, naming the same file or folder: the
// separators at its end (a root keeps its own: "/", "E:\"), and on Windows a '"' at its
// end, which is what the C runtime leaves of a quoted "C:\folder\" (no Windows name holds
// a '"').
std::wstring TidyTypedPath(std::wstring_view path);

// The paths that a pattern with '*' or '?' in its last part names, in the order of their
// names; empty when it names nothing. A path without them comes back alone. On POSIX, where
// the shell expands patterns before the program sees them, every path comes back alone.
std::vector<std::wstring> ExpandWildcards(const std::wstring& path);

// Memory --------------------------------------------------------------------------------

// The bytes of address space this process has for its own use: 2 GiB for a 32-bit
// program on 32-bit Windows, 4 GiB for a large-address-aware one on 64-bit Windows,
// terabytes for a 64-bit process unless a limit (RLIMIT_AS) says less.
std::uint64_t AddressSpaceSize();

// The part of that address space not yet taken by the program, its libraries, the stacks
// of its threads and what it holds.
std::uint64_t FreeAddressSpace();

// File system ---------------------------------------------------------------------------

// True when a file or a directory of exactly this path exists; never fails.
bool PathExists(const std::wstring& path);

// True when a file of this path exists and is marked read-only: the read-only attribute on
// Windows; no write permission for anyone on POSIX, which is what wine shows as that
// attribute. Never fails.
bool IsReadOnly(const std::wstring& path);

// What opening an existing file for writing, as kWriteExisting opens it, would meet now.
enum class WriteAccess {
  kWritable,  // it opens for writing
  kDenied,    // the file or the system refuses writing to it: read-only, another user's, a read-only disk
  kRefused,   // refused for now only: another open handle shares no writing (Windows), or another failure
};

// Opens the file for writing as kWriteExisting does and closes it at once, writing nothing.
WriteAccess ProbeWriting(const std::wstring& path);

// Makes one directory. The result is only a hint: callers learn of a missing directory
// when they fail to create a file in it.
bool MakeDirectory(const std::wstring& path);

struct DirectoryEntry {
  std::wstring Name;
  bool IsDirectory = false;
};

// The entries of one directory whose names end in `suffix`, letter case ignored, in the
// order the file system yields them. Empty when the directory cannot be searched.
std::vector<DirectoryEntry> ListDirectory(const std::wstring& directory, std::wstring_view suffix);

// What tells a file or folder apart from every other on this machine, whatever the path
// or the links it is reached by.
struct FileIdentity {
  std::uint64_t Volume = 0;
  std::uint64_t Index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

// The identity of what `path` names, links followed; nothing when it cannot be opened.
std::optional<FileIdentity> IdentityOf(const std::wstring& path);

// A file's length and the time it was last written, as the file system keeps them: a
// file whose stamp is unchanged has not been written since (to the file system's clock).
struct FileStamp {
  std::uint64_t Length = 0;
  std::uint64_t Written = 0;  // in the file system's own units, only ever compared
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path`, links followed; nothing when it cannot be told.
std::optional<FileStamp> StampOf(const std::wstring& path);

// The length of the file at `path` when File::Open would open it with kReadRandomAccess (a
// regular file, one that may be read); nothing otherwise. It is opened and closed, not read.
std::optional<std::uint64_t> ReadableFileLength(const std::wstring& path);

// An open file, closed when the object goes. One thread at a time uses a File: on
// Windows a positioned read or write moves the handle's own file pointer first.
class File {
 public:
  enum class Mode {
    kReadRandomAccess,  // existing regular file, read only, others may read too; opening never
                        // waits (a FIFO, a device or anything else that is not a regular file is refused)
    kCreateOrTruncate,  // for writing; an existing file is emptied
    kWriteExisting,     // existing file, write only, never created
    kReadSequential,    // as kReadRandomAccess, for reading from start to end
    kCreateNew,         // for writing; a new file, never one that is there or a link's target
  };

  struct ReadResult {
    bool Ok = false;        // false only when the read call itself failed
    std::size_t Count = 0;  // bytes delivered; fewer than asked at the end of the file
  };

  static std::optional<File> Open(const std::wstring& path, Mode mode);

  File(File&& other) noexcept : handle_(other.handle_) { other.handle_ = kNoHandle; }
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kNoHandle;
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  std::optional<std::uint64_t> Size() const;

  // Reads up to into.size() bytes at `offset`, stopping early only at the end of the file;
  // a read at or past the end delivers nothing, wherever that is.
  ReadResult ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) const;

  // Writes all of `data` at `offset`; false when any part could not be written.
  bool WriteAt(std::uint64_t offset, std::span<const std::uint8_t> data) const;

  enum class CopyOutcome { kCopied, kReadFailed, kWriteFailed };
  struct CopyResult {
    CopyOutcome Outcome = CopyOutcome::kCopied;
    std::uint64_t Count = 0;  // bytes copied; fewer than asked at the end of `source`
  };

  // Copies up to `length` bytes of `source` at `sourceOffset` into this file at `offset`,
  // in pieces of kWritePieceSize, stopping early only at the end of `source`. On Linux the
  // system copies them from file to file (copy_file_range) where it can; elsewhere, and
  // where it cannot (another file system, an old kernel), they are read and written.
  CopyResult CopyFrom(const File& source, std::uint64_t sourceOffset, std::uint64_t length, std::uint64_t offset) const;

  // Puts what was written to the file onto the disk itself, where it survives a crash or
  // a power cut; false when the system could not.
  bool Flush() const;

  // Gives this file the permissions of the file at `model`, where there is one and the
  // file system keeps them (the mode bits on POSIX; Windows files take theirs from their
  // folder). A file system that cannot keep them (FAT) leaves the file as it was made.
  void TakePermissionsOf(const std::wstring& model) const;

 private:
  explicit File(std::intptr_t handle) : handle_(handle) {}
  void Close() noexcept;
  // CopyFrom by reading and writing, from `done` bytes on.
  CopyResult CopyByReading(const File& source, std::uint64_t sourceOffset, std::uint64_t length, std::uint64_t offset,
                           std::uint64_t done) const;
  bool IsPastTheEnd(std::uint64_t offset) const {
    const std::optional<std::uint64_t> size = Size();
    return size && offset >= *size;
  }

  static constexpr std::intptr_t kNoHandle = -1;
  std::intptr_t handle_ = kNoHandle;  // a file descriptor or a HANDLE, by platform
};

// Whole files ---------------------------------------------------------------------------

// Gives the closed file `from` the name `to` in one step, replacing a file of that name:
// `to` names either the old file or the new one, never a part of either. Both names lie
// in one directory. A file replaced hands on its attributes (hidden, system, archive on
// Windows; the permissions on POSIX).
bool RenameReplacing(const std::wstring& from, const std::wstring& to);

// Removes one closed file; false when it is not there or cannot be removed. A symbolic
// link is removed itself, never the file it leads to.
bool RemoveFile(const std::wstring& path);

// The path of the file that `path` names once every symbolic link on the way to it is
// followed; `path` itself where it is no link. A link to a file that is not there gives
// the path of that file.
std::wstring FollowLinks(const std::wstring& path);

// A file name as the bytes a listing of its folder shows, which is what checksum tools
// read: the file system's own bytes on POSIX, UTF-8 on Windows.
std::string FileNameBytes(std::wstring_view name);

}  // namespace ldporter::platform
