#include "archive/export.h"

#include <algorithm>
#include <span>
#include <vector>

#include "archive/archive_index.h"
#include "archive/archive_messages.h"
#include "archive/decode_window.h"
#include "cli/workspace.h"
#include "common/thread_pool.h"
#include "common/write_on_threads.h"
#include "platform/platform.h"
#include "texture/container_scan.h"
#include "texture/texture_extract.h"

namespace ldporter {
namespace {

// Extracted, Extracted<sep><name>, Import, Import<sep><name>, and with textures
// Extracted<sep><name><sep>Textures, each made only where missing; both shared
// directory strings are set whatever happens next.
void PrepareWorkspace(std::uint32_t archiveIndex, bool withTextures) {
  MakeDirectoryIfMissing(std::wstring(kExtractedRoot));
  MakeDirectoryIfMissing(ExtractedDir(archiveIndex));
  MakeDirectoryIfMissing(std::wstring(kImportRoot));
  CurrentImportDir = ImportDir(archiveIndex);
  MakeDirectoryIfMissing(CurrentImportDir);
  CurrentTextureDir = TextureDir(archiveIndex);
  if (withTextures) MakeDirectoryIfMissing(CurrentTextureDir);
}

struct EntryRange {
  std::uint32_t Begin = 0;
  std::uint32_t End = 0;  // one past the last entry to export
};

// Clamps first..last to the table. When first is above last, entry last alone is
// exported; when both lie past the table, nothing is.
EntryRange ClampRange(std::uint32_t first, std::uint32_t last, std::uint32_t entryCount) {
  const std::uint32_t limit = last < entryCount ? last : entryCount;
  const std::uint32_t begin = first > limit ? limit : first;
  const std::uint32_t end = limit < entryCount ? limit + 1 : limit;
  return {begin, end};
}

void PrintDecodeFailure(std::uint32_t entry, bool lengthMismatch) {
  // The decoder's complaint has no line feed: the failure line follows on the same line.
  if (lengthMismatch) platform::ConsoleWrite(L"解压后的数据长度出错！");
  platform::ConsoleWrite(L"解压文件 ");
  platform::ConsoleWrite(EntryFileName(entry));
  platform::ConsoleWrite(L" 出错！\n");
}

// Writes the entry file: its content, then zeros up to its length.
bool WriteEntryFile(const std::wstring& path, const PreparedEntry& prepared, ThreadPool& pool) {
  std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kCreateOrTruncate);
  if (!file) {
    platform::ConsoleWrite(L"创建文件失败！\n");
    return false;
  }
  const std::uint8_t zero = 0;
  const bool written =
      WriteOnThreads(*file, prepared.Content, pool) &&
      (prepared.Length <= prepared.Content.size() ||
       file->WriteAt(prepared.Length - 1, std::span(&zero, 1)));  // the system fills the gap with zeros
  // A file that is not whole (a full disk, say) must not be reported as exported.
  if (!written) platform::ConsoleWrite(L"写入文件失败！\n");
  return written;
}

// Hands every texture container of a decoded entry to texture extraction, which
// reports its own failures and never ends the run.
void ExtractEntryTextures(std::span<const std::uint8_t> content, std::uint32_t entry) {
  for (const ContainerSlice& slice : FindTextureContainers(content)) {
    ExtractTextures(content.subspan(slice.Offset, slice.Size), entry, slice.SubNumber);
  }
}

// Reports a failed entry, or extracts its textures, writes its file and reports it.
// False when the run ends.
bool FinishEntry(const PreparedEntry& prepared, std::uint32_t archiveIndex, std::uint32_t entry, bool withTextures,
                 const std::wstring& archiveFileName, ThreadPool& pool) {
  switch (prepared.Result) {
    case PreparedEntry::Outcome::kReady: break;
    case PreparedEntry::Outcome::kReadFailed: platform::ConsoleWrite(L"读取文件出错！\n"); return false;
    case PreparedEntry::Outcome::kBadRecord: PrintDecodeFailure(entry, false); return false;
    case PreparedEntry::Outcome::kLengthMismatch: PrintDecodeFailure(entry, true); return false;
  }
  // Only compressed entries are looked into, and before their file exists.
  if (withTextures && prepared.Compressed) ExtractEntryTextures(prepared.Content, entry);
  const std::wstring path = JoinPath(ExtractedDir(archiveIndex), EntryFileName(entry));
  if (!WriteEntryFile(path, prepared, pool)) return false;
  platform::ConsoleWrite(L"从 ");
  platform::ConsoleWrite(archiveFileName);
  platform::ConsoleWrite(L" 中导出文件 ");
  platform::ConsoleWrite(path);
  platform::ConsoleWrite(L" 成功！\n");
  return true;
}

void Export(std::uint32_t archiveIndex, std::uint32_t first, std::uint32_t last, bool withTextures,
            const std::wstring& archiveFileName) {
  if (!platform::PathExists(archiveFileName)) {
    PrintArchiveMissing(archiveFileName);
    return;
  }
  PrepareWorkspace(archiveIndex, withTextures);
  const std::optional<ArchiveIndex> index = ReadArchiveIndex(archiveFileName);
  if (!index) return;
  const EntryRange range = ClampRange(first, last, index->Table.EntryCount());
  ThreadPool pool(OperationThreadCount());
  DecodeWindow window(*index, range.Begin, range.End, pool);
  for (std::uint32_t entry = range.Begin; entry < range.End; ++entry) {
    if (!FinishEntry(window.Next(), archiveIndex, entry, withTextures, archiveFileName, pool)) return;
  }
}

}  // namespace

void RunExport(std::uint32_t archiveIndex, std::int32_t first, std::int32_t last, bool withTextures,
               const std::wstring& archiveFileName) {
  EndingWhenOutOfMemory([&] {
    Export(archiveIndex, static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last), withTextures,
           archiveFileName);
  });
}

}  // namespace ldporter
