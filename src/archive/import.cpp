#include "archive/import.h"

#include <algorithm>
#include <limits>
#include <span>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_messages.h"
#include "archive/import_file_name.h"
#include "archive/prepared_file.h"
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

// Whether the old slot lies where entry data can be: behind the entry table and inside
// the file (its last block included). A damaged Offset may point at the header or the
// table, or terabytes past the end; writing there would wreck the archive or fill the
// disk, so such an entry is appended instead. An empty slot takes only empty data.
bool SlotHoldsData(const platform::File& archive, const EntryRecord& old, std::uint32_t entryCount) {
  const std::uint64_t slot = SlotSize(old);
  if (slot == 0) return true;
  const std::optional<std::uint64_t> length = archive.Size();
  if (!length) return false;
  const std::uint64_t position = DataPosition(old, kArchiveBlockSize);
  const std::uint64_t end = RoundUpToBlock(*length);
  return position >= RecordPosition(entryCount) && position <= end && slot <= end - position;
}

// Writes the data over the old slot when it fits, at the end otherwise, and the record
// last: an append that fails leaves the old record naming the old data. Nothing when a
// write fails.
std::optional<Placement> StoreFile(const platform::File& archive, std::uint32_t entry, std::uint32_t entryCount,
                                   const EntryRecord& old, const PreparedFile& file) {
  EntryRecord record{old.Offset, file.StoredSize, file.UnpackedSize};
  const bool fits = file.StoredSize <= SlotSize(old) && SlotHoldsData(archive, old, entryCount);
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

// A found file whose name reads as an entry number.
struct Candidate {
  std::wstring Name;
  std::int64_t Number = 0;
};

std::optional<std::uint32_t> EntryOf(const Candidate& candidate, const EntryTable& table) {
  if (candidate.Number < 0 || candidate.Number >= table.EntryCount()) return std::nullopt;
  return static_cast<std::uint32_t>(candidate.Number);
}

// Sets the first candidate after `current` that names an entry to be prepared meanwhile.
void PrepareNextAhead(const std::vector<Candidate>& candidates, std::size_t current, const EntryTable& table,
                      FileLookahead& ahead) {
  for (std::size_t next = current + 1; next < candidates.size(); ++next) {
    if (const std::optional<std::uint32_t> entry = EntryOf(candidates[next], table)) {
      ahead.Start(next, JoinPath(CurrentImportDir, candidates[next].Name), table.At(*entry).IsCompressed());
      return;
    }
  }
}

// Imports candidate `current`, or reports why not. False when the run ends.
bool ImportFile(const std::wstring& archiveFileName, const EntryTable& table, const platform::File& archive,
                const std::vector<Candidate>& candidates, std::size_t current, FileLookahead& ahead) {
  const std::wstring& foundName = candidates[current].Name;
  const std::optional<std::uint32_t> entry = EntryOf(candidates[current], table);
  // A number outside the table names no entry: nothing is written for it, the rest go on.
  if (!entry) {
    PrintFileMessage(foundName, L" 文件编号超出范围！\n");
    return true;
  }
  const EntryRecord old = table.At(*entry);
  const PreparedFile prepared = ahead.Take(current, JoinPath(CurrentImportDir, foundName), old.IsCompressed());
  if (prepared.Result == PreparedFile::Outcome::kReady && FileLookahead::Affords(prepared)) {
    PrepareNextAhead(candidates, current, table, ahead);
  }
  switch (prepared.Result) {
    case PreparedFile::Outcome::kReady: break;
    case PreparedFile::Outcome::kOpenFailed: PrintFileMessage(foundName, L" 文件打开失败！\n"); return false;
    case PreparedFile::Outcome::kReadFailed: PrintFileMessage(foundName, L" 文件读取出错！\n"); return false;
    case PreparedFile::Outcome::kTooLarge: PrintFileMessage(foundName, L" 文件太大，无法导入！\n"); return false;
    case PreparedFile::Outcome::kEncodeFailed: PrintFileMessage(foundName, L" 文件压缩失败！\n"); return false;
  }
  const std::optional<Placement> placement = StoreFile(archive, *entry, table.EntryCount(), old, prepared);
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
  std::vector<Candidate> candidates;
  for (const platform::DirectoryEntry& item : found) {
    if (item.IsDirectory) continue;
    if (const std::optional<std::int64_t> number = ImportEntryNumber(item.Name)) {
      candidates.push_back({item.Name, *number});
    }
  }
  ThreadPool pool(OperationThreadCount());
  FileLookahead ahead(pool);
  for (std::size_t current = 0; current < candidates.size(); ++current) {
    if (!ImportFile(archiveFileName, layout->Table, *archive, candidates, current, ahead)) return;
  }
}

}  // namespace

void RunImport(const std::wstring& archiveFileName) {
  EndingWhenOutOfMemory([&] { Import(archiveFileName); });
}

}  // namespace ldporter
