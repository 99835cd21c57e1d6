/*
 * Packs the DDS files of one entry's texture folder into that entry's data and writes the result
 * for import. PackEntry reads the exported entry, fetches each DDS file through ReadTexture (which
 * can remake it from its PNG), has PackTextures judge them together, and writes only after its
 * checks have passed. The reporter hears it all as it happens: BeginEntry first, then the messages
 * about files, then one EndEntry before whichever return is taken.
 */
#include "front/entry_pack.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "front/dds_conversion.h"
#include "front/picture_match.h"

namespace ldporter {
namespace {

// The DDS file, read; with `fromPictures`, made first from the PNG beside it when that is
// an edited picture. Nothing when the DDS file could not be made from it, with why told.
std::optional<FileRead> ReadTexture(const TextureFile& file, bool fromPictures, EntryPackReporter& report,
                                    const Words& say) {
  FileRead dds = ReadWholeFile(file.Path);
  // A file that cannot be read goes back with its outcome, not as nullopt: PackEntry then reports
  // it through Unread and goes on to judge the others.
  if (dds.Outcome != FileReadOutcome::kRead) return dds;
  const std::wstring png = ReplaceSuffix(file.Path, L".dds", L".png");
  if (MatchPicture(dds.Bytes, png) != PictureMatch::kDiffers) return dds;
  if (!fromPictures) {
    report.PictureDiffers(file, png, false, {});
    return dds;
  }
  const Conversion made = ConvertToDds(png, say);
  if (made.Outcome != ConversionOutcome::kWritten) {
    report.PictureNotMade(file, made);
    return std::nullopt;
  }
  for (const std::wstring& warning : made.Warnings) report.Warn(warning);
  report.PictureDiffers(file, png, true, made.Message);
  // The conversion wrote a new file, so the bytes in dds are out of date. This second read can
  // fail too, and the caller checks its outcome.
  return ReadWholeFile(file.Path);
}

}  // namespace

void PackEntry(const Workspace& workspace, std::uint32_t entry, bool fromPictures, EntryPackReporter& report,
               const Words& say) {
  const std::wstring entryFile = JoinPath(workspace.ExtractedDir, EntryFileName(entry));
  const std::wstring importFile = JoinPath(workspace.ImportDir, EntryFileName(entry));
  const std::wstring textureFolder = JoinPath(workspace.TextureDir, std::to_wstring(entry));
  report.BeginEntry(entry, entryFile, importFile);
  const FileRead read = ReadWholeFile(entryFile);
  if (read.Outcome != FileReadOutcome::kRead) {
    report.EndEntry(EntryOutcome::kFailed, FileReadKey(read.Outcome), DescribeFileRead(say, read.Outcome, entryFile));
    return;
  }
  const TextureFolder folder = ReadTextureFolder(textureFolder);
  for (const std::wstring& path : folder.PassedOver) report.PassedOver(path);
  if (folder.Files.empty()) {
    report.EndEntry(EntryOutcome::kNoTextures, nullptr,
                    say(L"Entry {}: {} holds no DDS files to pack.", L"条目 {}：{} 中没有可打包的 DDS 文件。",
                        {std::to_wstring(entry), textureFolder}));
    return;
  }

  // Every file that can be read is judged, so that one run tells of them all.
  std::vector<const TextureFile*> judged;
  // Grows in step with judged, so index i means the same file in both, in replacements and in
  // packed.Results. The pointers in judged stay valid because folder is const and outlives them.
  std::vector<FileRead> ddsFiles;
  bool allMade = true;
  for (const TextureFile& file : folder.Files) {
    std::optional<FileRead> dds = ReadTexture(file, fromPictures, report, say);
    if (!dds) {
      allMade = false;
    } else if (dds->Outcome == FileReadOutcome::kRead) {
      judged.push_back(&file);
      ddsFiles.push_back(std::move(*dds));
    } else {
      report.Unread(file, dds->Outcome);
    }
  }
  // Checked after the loop, so that each picture that could not be made has been reported.
  // PackTextures is not called then, and no file is judged.
  if (!allMade) {
    report.EndEntry(EntryOutcome::kRefused, nullptr, {});
    return;
  }
  std::vector<TextureReplacement> replacements;
  for (std::size_t i = 0; i < judged.size(); ++i) {
    replacements.push_back({judged[i]->Name.SubNumber, judged[i]->Name.Index, ddsFiles[i].Bytes});
  }
  const PackedEntry packed = PackTextures(read.Bytes, replacements);
  for (std::size_t i = 0; i < judged.size(); ++i) {
    const ReplacementResult& result = packed.Results[i];
    // OverlapsWith is an index into the replacements, and so into judged; it is read for
    // kOverlapsOther alone.
    const bool overlaps = result.Outcome == ReplacementOutcome::kOverlapsOther;
    report.Judged(*judged[i], result, overlaps ? judged[result.OverlapsWith] : nullptr);
  }
  const bool allRead = judged.size() == folder.Files.size();

  // The readable files have had their verdicts by now, but a pack that lacks one file is dropped
  // even if it succeeded: with 3 files listed and 2 read, the entry ends here.
  if (!allRead) {
    report.EndEntry(EntryOutcome::kFailed, "read_failed",
                    say(L"Entry {}: a DDS file could not be read, so {} is not written.",
                        L"条目 {}：有 DDS 文件无法读取，因此不写出 {}。", {std::to_wstring(entry), importFile}));
    return;
  }
  switch (packed.Outcome) {
    case PackOutcome::kRefused: report.EndEntry(EntryOutcome::kRefused, nullptr, {}); return;
    case PackOutcome::kNoMemory:
      report.EndEntry(
          EntryOutcome::kFailed, "no_memory",
          say(L"Not enough memory to pack entry {}.", L"内存不足，无法打包条目 {}。", {std::to_wstring(entry)}));
      return;
    case PackOutcome::kPacked: break;
  }
  // Packing can succeed without a single kReplaced result; there is then nothing new to import,
  // and no file is written.
  if (std::none_of(packed.Results.begin(), packed.Results.end(),
                   [](const ReplacementResult& r) { return r.Outcome == ReplacementOutcome::kReplaced; })) {
    report.EndEntry(EntryOutcome::kUnchanged, nullptr, {});
    return;
  }
  MakeDirectoryIfMissing(workspace.ImportRoot);
  MakeDirectoryIfMissing(workspace.ImportDir);
  if (const FileWriteOutcome wrote = WriteWholeFile(importFile, packed.Entry); wrote != FileWriteOutcome::kWritten) {
    report.EndEntry(EntryOutcome::kFailed, FileWriteKey(wrote), DescribeFileWrite(say, wrote, importFile));
    return;
  }
  report.EndEntry(EntryOutcome::kWritten, nullptr, {});
}

}  // namespace ldporter
