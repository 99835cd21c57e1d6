#include "archive/export.h"

#include <span>
#include <variant>

#include "archive/decode_window.h"
#include "archive/entry_range.h"
#include "common/thread_pool.h"
#include "platform/platform.h"
#include "texture/container_scan.h"

namespace ldporter {
namespace {

using Reason = ExportEnding::Reason;

// Each directory only where missing, in this order; the texture directory only when
// textures were asked for.
void PrepareWorkspace(const Workspace& folders, bool withTextures) {
  MakeDirectoryIfMissing(folders.ExtractedRoot);
  MakeDirectoryIfMissing(folders.ExtractedDir);
  MakeDirectoryIfMissing(folders.ImportRoot);
  MakeDirectoryIfMissing(folders.ImportDir);
  if (withTextures) MakeDirectoryIfMissing(folders.TextureDir);
}

ExportEnding EntryEnding(Reason why, std::uint32_t entry) {
  ExportEnding ending;
  ending.Why = why;
  ending.Entry = entry;
  return ending;
}

// Why a prepared entry cannot be written, if it cannot.
std::optional<ExportEnding> PreparationFailure(const PreparedEntry& prepared, std::uint32_t entry) {
  switch (prepared.Read) {
    case ReadStatus::kOk: break;
    case ReadStatus::kFailed: return EntryEnding(Reason::kEntryUnreadable, entry);
    case ReadStatus::kNoMemory: return EntryEnding(Reason::kNoMemory, entry);
  }
  switch (prepared.Decoding) {
    case DecodeStatus::kOk: return std::nullopt;
    case DecodeStatus::kNoMemory: return EntryEnding(Reason::kNoMemory, entry);
    case DecodeStatus::kBadRecord:
    case DecodeStatus::kLengthMismatch: break;
  }
  ExportEnding ending = EntryEnding(Reason::kEntryUndecodable, entry);
  ending.Decoding = prepared.Decoding;
  return ending;
}

// The entry's content, then zeros up to its length.
bool WriteEntryBytes(const platform::File& file, const PreparedEntry& prepared) {
  const std::uint8_t zero = 0;
  return file.WriteAt(0, prepared.Content) &&
         (prepared.Length <= prepared.Content.size() ||
          file.WriteAt(prepared.Length - 1, std::span(&zero, 1)));  // the system fills the gap with zeros
}

// Writes the entry file. A file that is not whole (a full disk, say) is not reported as
// exported, and is removed: under the entry's name, a later import would take it for the
// entry. One writer, while the pool decodes the entries behind it, costs the system far
// less than many threads writing into the file cache at once.
std::optional<Reason> WriteEntryFile(const std::wstring& path, const PreparedEntry& prepared) {
  std::optional<platform::File> file = platform::File::Open(path, platform::File::Mode::kCreateOrTruncate);
  if (!file) return Reason::kFileNotCreated;
  if (WriteEntryBytes(*file, prepared)) return std::nullopt;
  file.reset();  // closed first: Windows removes no file that is open
  platform::RemoveFile(path);
  return Reason::kFileNotWritten;
}

// Hands every texture container of a decoded entry to texture extraction, which never
// ends the run.
void ExtractEntryTextures(std::span<const std::uint8_t> content, std::uint32_t entry, const std::wstring& textureDir,
                          TextureReporter& reporter) {
  for (const ContainerSlice& slice : FindTextureContainers(content)) {
    ExtractTextures(content.subspan(slice.Offset, slice.Size), entry, slice.SubNumber, textureDir, reporter);
  }
}

// Extracts the entry's textures, writes its file and reports it; or why the run ends.
std::optional<ExportEnding> FinishEntry(const PreparedEntry& prepared, std::uint32_t entry,
                                        const ExportRequest& request, ExportReporter& reporter) {
  if (std::optional<ExportEnding> failure = PreparationFailure(prepared, entry)) return failure;
  // Only compressed entries are looked into, and before their file exists.
  if (request.WithTextures && prepared.Compressed) {
    ExtractEntryTextures(prepared.Content, entry, request.Folders.TextureDir, reporter);
  }
  const std::wstring path = JoinPath(request.Folders.ExtractedDir, EntryFileName(entry));
  if (const std::optional<Reason> failure = WriteEntryFile(path, prepared)) return EntryEnding(*failure, entry);
  reporter.EntryExported(entry, path);
  return std::nullopt;
}

}  // namespace

ExportEnding RunExport(const ExportRequest& request, ExportReporter& reporter) {
  if (!platform::PathExists(request.ArchivePath)) return {Reason::kArchiveMissing};
  PrepareWorkspace(request.Folders, request.WithTextures);
  const ArchiveIndexRead read = ReadArchiveIndex(request.ArchivePath);
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) {
    if (*failure == IndexFailure::kNoMemory) return {Reason::kNoMemory};
    ExportEnding ending{Reason::kIndexUnreadable};
    ending.Index = *failure;
    return ending;
  }
  const OpenedArchive& archive = std::get<OpenedArchive>(read);
  const EntryRange range = ClampRange(request.First, request.Last, archive.Table.EntryCount());
  ThreadPool pool(OperationThreadCount());
  DecodeWindow window(archive, range.Begin, range.End, pool);
  for (std::uint32_t entry = range.Begin; entry < range.End; ++entry) {
    if (std::optional<ExportEnding> ending = FinishEntry(window.Next(), entry, request, reporter)) return *ending;
  }
  return {Reason::kFinished};
}

}  // namespace ldporter
