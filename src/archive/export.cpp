#include "archive/export.h"

#include <span>
#include <variant>

#include "archive/decode_window.h"
#include "archive/entry_range.h"
#include "archive/export_writers.h"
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

// Hands every texture container of a decoded entry to texture extraction, which never
// ends the run.
void ExtractEntryTextures(std::span<const std::uint8_t> content, std::uint32_t entry, const std::wstring& textureDir,
                          TextureReporter& reporter) {
  for (const ContainerSlice& slice : FindTextureContainers(content)) {
    ExtractTextures(content.subspan(slice.Offset, slice.Size), entry, slice.SubNumber, textureDir, reporter);
  }
}

// Extracts the entry's textures and starts writing its file; or why the run ends. What
// the run reports and leaves is that of a run one entry at a time: an entry that fails
// ends the run (or, when the request goes on past it, is told) once the files before it
// are finished, and textures are extracted (and told) once the files before them are.
std::optional<ExportEnding> StartEntry(const PreparedEntry& prepared, std::uint32_t entry, const OpenedArchive& archive,
                                       const ExportRequest& request, DecodeWindow& window, EntryWriters& writers,
                                       ExportReporter& reporter) {
  if (std::optional<ExportEnding> failure = PreparationFailure(prepared, entry)) {
    if (std::optional<ExportEnding> earlier = writers.FinishAll(reporter)) return earlier;
    if (failure->Why != Reason::kEntryUndecodable || !request.GoOnPastUndecodable) return failure;
    reporter.EntryFailed(entry, FaultOf(archive, entry, prepared.Decoding));
    window.ReleaseOldest();  // it leaves no file to wait for
    return std::nullopt;
  }
  // Only compressed entries are looked into, and before their file exists.
  if (request.WithTextures && prepared.Compressed) {
    if (std::optional<ExportEnding> earlier = writers.FinishAll(reporter)) return earlier;
    ExtractEntryTextures(prepared.Content, entry, request.Folders.TextureDir, reporter);
  }
  return writers.Start(entry, JoinPath(request.Folders.ExtractedDir, EntryFileName(entry)), prepared, reporter);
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
  DecodeWindow window(archive, range.Begin, range.End, pool, PlainEntries::kLeftInTheArchive);
  EntryWriters writers(window, request.GoOnPastUncreatable);
  for (std::uint32_t entry = range.Begin; entry < range.End; ++entry) {
    if (reporter.StopRequested()) {
      if (std::optional<ExportEnding> ending = writers.FinishAll(reporter)) return *ending;
      return EntryEnding(Reason::kStopped, entry);
    }
    const PreparedEntry* prepared = window.Next();
    while (prepared == nullptr) {  // the entries being written hold the memory it needs
      if (std::optional<ExportEnding> ending = writers.FinishOldest(reporter)) return *ending;
      prepared = window.Next();
    }
    if (std::optional<ExportEnding> ending = StartEntry(*prepared, entry, archive, request, window, writers, reporter))
      return *ending;
  }
  if (std::optional<ExportEnding> ending = writers.FinishAll(reporter)) return *ending;
  return {Reason::kFinished};
}

}  // namespace ldporter
