#include "kit/pack_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/decimal.h"
#include "common/workspace.h"
#include "kit/dds_command.h"
#include "kit/kit_archive.h"
#include "kit/kit_files.h"
#include "kit/kit_options.h"
#include "kit/pack_report.h"
#include "kit/picture_match.h"
#include "kit/texture_folder.h"
#include "platform/platform.h"
#include "texture/texture_pack.h"

namespace ldporter::kit {
namespace {

struct PackOptions {
  std::string Archive;
  std::vector<std::string> Entries;
  bool FromPictures = false;  // --png: make the DDS file of each picture that is not its own first
  bool Json = false;
};

// The DDS file, read; with `fromPictures`, made first from the PNG beside it when that is
// an edited picture. Nothing when --png could not make it, with why told.
std::optional<FileRead> ReadTexture(const TextureFile& file, bool fromPictures, PackReport& report, const Words& say) {
  FileRead dds = ReadWholeFile(file.Path);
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
  return ReadWholeFile(file.Path);
}

void PackEntry(const Workspace& workspace, std::uint32_t entry, bool fromPictures, PackReport& report,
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
    const bool overlaps = result.Outcome == ReplacementOutcome::kOverlapsOther;
    report.Judged(*judged[i], result, overlaps ? judged[result.OverlapsWith] : nullptr);
  }
  const bool allRead = judged.size() == folder.Files.size();

  if (!allRead) {
    report.EndEntry(EntryOutcome::kFailed, "read_failed",
                    say(L"Entry {}: a DDS file could not be read, so {} is not written.",
                        L"条目 {}：有 DDS 文件无法读取，因此不写出 {}。", {std::to_wstring(entry), importFile}));
    return;
  }
  switch (packed.Outcome) {
    case PackOutcome::kRefused: report.EndEntry(EntryOutcome::kRefused); return;
    case PackOutcome::kNoMemory:
      report.EndEntry(
          EntryOutcome::kFailed, "no_memory",
          say(L"Not enough memory to pack entry {}.", L"内存不足，无法打包条目 {}。", {std::to_wstring(entry)}));
      return;
    case PackOutcome::kPacked: break;
  }
  if (std::none_of(packed.Results.begin(), packed.Results.end(),
                   [](const ReplacementResult& r) { return r.Outcome == ReplacementOutcome::kReplaced; })) {
    report.EndEntry(EntryOutcome::kUnchanged);
    return;
  }
  MakeDirectoryIfMissing(workspace.ImportRoot);
  MakeDirectoryIfMissing(workspace.ImportDir);
  if (const FileWriteOutcome wrote = WriteWholeFile(importFile, packed.Entry); wrote != FileWriteOutcome::kWritten) {
    report.EndEntry(EntryOutcome::kFailed, FileWriteKey(wrote), DescribeFileWrite(say, wrote, importFile));
    return;
  }
  report.EndEntry(EntryOutcome::kWritten);
}

void RunPack(const PackOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* workspace = WorkspaceOf(archive, context);
  if (!workspace) return;
  std::vector<std::uint32_t> entries;
  for (const std::string& argument : options.Entries) {
    const std::wstring text = platform::TextFromUtf8(argument);
    // As every ldkit command takes an entry number: 00012 and 12 are entry 12, as they are
    // to ldporter's import, but a sign or white space, which import passes in a file's
    // name, is no number a user means to type.
    const std::optional<std::uint32_t> entry = WholeDecimal(text);
    if (!entry) {
      context.Out.Problem(context.Say(L"{} is not an entry number.", L"{} 不是条目编号。", {text}));
      context.Worsen(ExitStatus::kCannotRun);
      return;
    }
    entries.push_back(*entry);
  }
  PackReport report(context, options.Json, archive.Path);
  for (const std::uint32_t entry : entries) PackEntry(*workspace, entry, options.FromPictures, report, context.Say);
  report.Finish();
}

}  // namespace

void AddPackCommand(CLI::App& app, KitContext& context) {
  auto options = std::make_shared<PackOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "pack", Utf8(say(L"Put the DDS files of exported entries back into the entries, written to the Import folder "
                       L"for ldporter i",
                       L"将已导出条目的 DDS 文件放回条目中，写入 Import 目录，供 ldporter i 导入")));
  AddArchiveArgument(*command, options->Archive, say);
  command
      ->add_option("ENTRY", options->Entries,
                   Utf8(say(L"entry numbers: each Extracted/<name>/<entry>.data with the DDS files of "
                            L"Extracted/<name>/Textures/<entry>/",
                            L"条目编号：每个 Extracted/<名称>/<条目>.data 及 Extracted/<名称>/Textures/<条目>/ 中的 "
                            L"DDS 文件")))
      ->required();
  command->add_flag(
      "--png", options->FromPictures,
      Utf8(say(L"first make the DDS file of each PNG beside it that differs from it, as ldkit dds makes it",
               L"先像 ldkit dds 一样，用与 DDS 文件不同的 PNG 重新生成该 DDS 文件")));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunPack(*options, context); });
}

}  // namespace ldporter::kit
