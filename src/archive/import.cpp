#include "archive/import.h"

#include <algorithm>
#include <limits>
#include <new>
#include <span>
#include <stdexcept>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_messages.h"
#include "archive/entry_codec.h"
#include "archive/import_file_name.h"
#include "cli/workspace.h"
#include "common/thread_pool.h"
#include "platform/platform.h"

namespace ldporter {
namespace {

// The header and the entry table as they stood when the run began: every decision of the
// run is taken from them, whatever the run has written since.
struct ArchiveLayout {
  ArchiveHeader Header;
  EntryTable Table;
};

// The read handle is closed on return: the archive is then opened for writing, which
// its sharing would refuse.
std::optional<ArchiveLayout> ReadLayout(const std::wstring& archiveFileName) {
  std::optional<ArchiveIndex> index = ReadArchiveIndex(archiveFileName);
  if (!index) return std::nullopt;
  return ArchiveLayout{index->Header, std::move(index->Table)};
}

// An import file made ready for the archive, before anything is written: the bytes to
// store, zero-padded to a multiple of 2048, and the record fields that describe them.
struct PreparedFile {
  enum class Outcome { kReady, kOpenFailed, kReadFailed, kTooLarge, kEncodeFailed };
  Outcome Result = Outcome::kReady;
  std::vector<std::uint8_t> Data;
  std::uint32_t StoredSize = 0;    // the file's length L, or the ChunkedEntry's length T
  std::uint32_t UnpackedSize = 0;  // L for a compressed entry, 0 for a plain one
};

PreparedFile Failed(PreparedFile::Outcome outcome) {
  PreparedFile failed;
  failed.Result = outcome;
  return failed;
}

// Reads the whole file into a zero-filled buffer of its length rounded up to 2048 and,
// for a compressed entry, encodes it.
PreparedFile PrepareFile(const std::wstring& path, bool compressed, ThreadPool& pool) {
  std::vector<std::uint8_t> content;
  std::uint64_t length = 0;
  {
    const std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kReadRandomAccess);
    if (!file) return Failed(PreparedFile::Outcome::kOpenFailed);
    const std::optional<std::uint64_t> size = file->Size();
    if (!size) return Failed(PreparedFile::Outcome::kReadFailed);
    // The record's size fields are 32-bit.
    if (*size > std::numeric_limits<std::uint32_t>::max()) return Failed(PreparedFile::Outcome::kTooLarge);
    length = *size;
    const std::uint64_t padded = RoundUpToBlock(length);
    if (padded > std::numeric_limits<std::size_t>::max()) throw std::bad_alloc();  // a 32-bit build
    content.resize(static_cast<std::size_t>(padded), 0);
    if (!file->ReadAt(0, std::span(content).first(static_cast<std::size_t>(length))).Ok) {
      return Failed(PreparedFile::Outcome::kReadFailed);
    }
  }
  PreparedFile prepared;
  if (!compressed) {
    prepared.Data = std::move(content);
    prepared.StoredSize = static_cast<std::uint32_t>(length);
    return prepared;
  }
  std::optional<EncodedEntry> encoded = EncodeEntry(std::span(content).first(static_cast<std::size_t>(length)), pool);
  if (!encoded) return Failed(PreparedFile::Outcome::kEncodeFailed);
  prepared.Data = std::move(encoded->Bytes);
  prepared.StoredSize = encoded->EncodedLength;
  prepared.UnpackedSize = static_cast<std::uint32_t>(length);
  return prepared;
}

enum class Placement { kInPlace, kAppended };

// Where appended data begins. The archive is first padded with zeros up to the next block
// boundary, so that the Offset recorded names where the data begins. The data also begins
// past the entry's own record, which a table cut short by the end of the file leaves
// outside it, so that the record does not land in the data; what lies between them is
// referenced by nothing.
std::optional<std::uint64_t> StartAppend(const platform::File& archive, std::uint32_t entry) {
  const std::optional<std::uint64_t> length = archive.Size();
  if (!length) return std::nullopt;
  const std::vector<std::uint8_t> padding(static_cast<std::size_t>(RoundUpToBlock(*length) - *length), 0);
  if (!archive.WriteAt(*length, padding)) return std::nullopt;
  return RoundUpToBlock(std::max(*length, RecordPosition(entry) + kEntryRecordSize));
}

// Writes the data over the old slot when it fits, at the end otherwise, and the record
// last: an append that fails leaves the old record naming the old data. Nothing when a
// write fails.
std::optional<Placement> StoreFile(const platform::File& archive, std::uint32_t entry, const EntryRecord& old,
                                   const PreparedFile& file) {
  EntryRecord record{old.Offset, file.StoredSize, file.UnpackedSize};
  const bool fits = file.StoredSize <= SlotSize(old);
  if (fits) {
    // Behind the new data the old slot keeps what it held.
    if (!archive.WriteAt(DataPosition(old, kArchiveBlockSize), std::span(file.Data).first(file.StoredSize))) {
      return std::nullopt;
    }
  } else {
    const std::optional<std::uint64_t> position = StartAppend(archive, entry);
    if (!position || !archive.WriteAt(*position, file.Data)) return std::nullopt;
    record.Offset = static_cast<std::int64_t>(*position / kArchiveBlockSize);
  }
  if (!archive.WriteAt(RecordPosition(entry), SerializeEntryRecord(record))) return std::nullopt;
  return fits ? Placement::kInPlace : Placement::kAppended;
}

void PrintFileMessage(const std::wstring& foundName, std::wstring_view text) {
  platform::ConsoleWrite(foundName);
  platform::ConsoleWrite(text);
}

void PrintImported(const std::wstring& archiveFileName, bool compressed, Placement placement,
                   const std::wstring& foundName) {
  const bool inPlace = placement == Placement::kInPlace;
  platform::ConsoleWrite(L"向 ");
  platform::ConsoleWrite(archiveFileName);
  if (compressed) {
    platform::ConsoleWrite(inPlace ? L" 中导入压缩文件 " : L" 中添加压缩文件 ");
  } else {
    platform::ConsoleWrite(inPlace ? L" 中导入未压缩文件 " : L" 中添加未压缩文件 ");
  }
  platform::ConsoleWrite(foundName);
  platform::ConsoleWrite(L" 成功！\n");
}

// Imports one file as entry `number`, or reports why not. False when the run ends.
bool ImportFile(const std::wstring& archiveFileName, const EntryTable& table, const platform::File& archive,
                const std::wstring& foundName, std::int64_t number, ThreadPool& pool) {
  // A number outside the table names no entry: nothing is written for it, the rest go on.
  if (number < 0 || number >= table.EntryCount()) {
    PrintFileMessage(foundName, L" 文件编号超出范围！\n");
    return true;
  }
  const auto entry = static_cast<std::uint32_t>(number);
  const EntryRecord old = table.At(entry);
  const PreparedFile prepared = PrepareFile(JoinPath(CurrentImportDir, foundName), old.IsCompressed(), pool);
  switch (prepared.Result) {
    case PreparedFile::Outcome::kReady: break;
    case PreparedFile::Outcome::kOpenFailed: PrintFileMessage(foundName, L" 文件打开失败！\n"); return false;
    case PreparedFile::Outcome::kReadFailed: PrintFileMessage(foundName, L" 文件读取出错！\n"); return false;
    case PreparedFile::Outcome::kTooLarge: PrintFileMessage(foundName, L" 文件太大，无法导入！\n"); return false;
    case PreparedFile::Outcome::kEncodeFailed: PrintFileMessage(foundName, L" 文件压缩失败！\n"); return false;
  }
  const std::optional<Placement> placement = StoreFile(archive, entry, old, prepared);
  if (!placement) {
    PrintFileMessage(foundName, L" 写入 LINKDATA 文件出错！\n");
    return false;
  }
  PrintImported(archiveFileName, old.IsCompressed(), *placement, foundName);
  return true;
}

void Import(const std::wstring& archiveFileName) {
  if (!platform::PathExists(CurrentImportDir)) {
    platform::ConsoleWrite(L"导入目录不存在！\n");
    return;
  }
  if (!platform::PathExists(archiveFileName)) {
    PrintArchiveMissing(archiveFileName);
    return;
  }
  const std::optional<ArchiveLayout> layout = ReadLayout(archiveFileName);
  if (!layout) return;
  const std::vector<platform::DirectoryEntry> found = platform::ListDirectory(CurrentImportDir, kEntryFileExtension);
  if (found.empty()) {
    platform::ConsoleWrite(L"未找到可以导入的文件！\n");
    return;
  }
  // Every Offset written, and the padding of appended data, is in blocks of 2048 bytes.
  if (layout->Header.BlockSize != kArchiveBlockSize) {
    platform::ConsoleWrite(L"LINKDATA 文件块大小不是 2048，无法导入！\n");
    return;
  }
  const std::optional<platform::File> archive =
      platform::File::Open(archiveFileName, platform::File::Mode::kWriteExisting);
  if (!archive) {
    platform::ConsoleWrite(L"打开 LINKDATA 文件失败！\n");
    return;
  }
  ThreadPool pool(OperationThreadCount());
  for (const platform::DirectoryEntry& item : found) {
    if (item.IsDirectory) continue;
    const std::optional<std::int64_t> number = ImportEntryNumber(item.Name);
    if (!number) continue;
    if (!ImportFile(archiveFileName, layout->Table, *archive, item.Name, *number, pool)) return;
  }
}

}  // namespace

void RunImport(std::wstring archiveFileName) {
  try {
    Import(archiveFileName);
  } catch (const std::bad_alloc&) {
    PrintOutOfMemory();
  } catch (const std::length_error&) {  // a buffer larger than this build can address
    PrintOutOfMemory();
  }
}

}  // namespace ldporter
