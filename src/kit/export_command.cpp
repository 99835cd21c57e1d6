/*
 * Registers the export subcommand and runs it: the range is checked, the archive's index opened,
 * and RunExport does the work while calling back an ExportTally. The tally tells failures as they
 * are met, draws the progress and keeps the counts from which the summary or the JSON document is
 * made at the end. An entry that fails is recorded and the run goes on; an ending before the range
 * is done is told by TellEnding and replaces the summary and the document.
 */
#include "kit/export_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archive/entry_range.h"
#include "archive/export.h"
#include "front/backup_words.h"
#include "front/verify_words.h"
#include "kit/entry_fault_key.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// The name the command is run by, and its help is asked by.
constexpr std::wstring_view kCommandName = L"export";

using Reason = ExportEnding::Reason;

// Filled by CLI11 and shared with the callback. Range stays as typed until CheckRange reads it.
struct ExportOptions {
  std::string Archive;
  RangeArguments Range;
  bool Textures = false;
  bool Json = false;
};

// Rounds to the nearest MiB by adding half of one before the shift: 1,572,864 bytes, one and a
// half MiB, become 2, while 500,000 bytes become 0.
std::wstring Mebibytes(std::uint64_t bytes) { return Number((bytes + (1U << 19)) >> 20); }

// An entry that has no file of this run: it did not decode, or its file could not be
// created.
struct ExportFailure {
  std::uint32_t Entry = 0;
  // Not owned, so it must point to text that lasts, as the literals returned by FaultKey and
  // NotCreatedKey do.
  const char* Error = "";  // the key: verify's for a fault, or why the file was not created
  std::wstring File;       // the file not created
};

enum class NotCreated { kReadOnly, kInUse, kOther };

// Why the file at `path` could not be created, as far as can be told afterwards: a
// read-only file, or one that another program holds without sharing writing (Windows).
NotCreated WhyNotCreated(const std::wstring& path) {
  // Asked first, so that a read-only file is told as such and does not reach the test below, which
  // looks for much the same signs: readable but not writable.
  if (platform::IsReadOnly(path)) return NotCreated::kReadOnly;
  // A regular file that opens for reading but not for writing, for now only.
  const bool held = platform::File::Open(path, platform::File::Mode::kReadRandomAccess).has_value() &&
                    platform::ProbeWriting(path) == platform::WriteAccess::kRefused;
  // A file that does not exist cannot be opened for reading, so a folder that refuses new files
  // ends as kOther.
  return held ? NotCreated::kInUse : NotCreated::kOther;
}

const char* NotCreatedKey(NotCreated why) {
  switch (why) {
    case NotCreated::kReadOnly: return "read_only";
    case NotCreated::kInUse: return "in_use";
    case NotCreated::kOther: break;
  }
  return "not_created";
}

std::wstring DescribeNotCreated(const Words& say, NotCreated why, const std::wstring& path) {
  switch (why) {
    case NotCreated::kReadOnly: return DescribeReadOnly(say, path);
    case NotCreated::kInUse:
      return say(L"Cannot write {}: another program has it open. Close that program and run again.",
                 L"无法写入 {}：另一个程序正打开着它。请关闭该程序，然后再运行。", {path});
    case NotCreated::kOther: break;
  }
  return say(L"Cannot create {}: check that you may write in its folder.",
             L"无法创建 {}：请检查是否有该目录的写入权限。", {path});
}

// FIRST and LAST as whole decimal numbers, FIRST not above LAST; nothing, with the
// problem told, otherwise.
std::optional<EntryNumbers> CheckRange(const ExportOptions& options, KitContext& context) {
  const std::optional<EntryNumbers> range = ReadRange(options.Range, kCommandName, context);
  // Equal numbers are a range of one entry: 5 to 5 passes, 6 to 5 is refused. The numbers are not
  // yet compared with the archive, which has not been opened.
  if (range && range->First > range->Last) {
    context.Out.Problem(context.Say(L"FIRST ({}) is above LAST ({}).", L"FIRST（{}）大于 LAST（{}）。",
                                    {Number(range->First), Number(range->Last)}));
    context.Worsen(ExitStatus::kCannotRun);
    return std::nullopt;
  }
  return range;
}

// What the run does, gathered; as text, each failure told as it is met, and the progress
// drawn on a terminal.
class ExportTally final : public ExportReporter {
 public:
  // Sums the stored bytes of the range first, so that the progress has its total before the first
  // entry is done. The range excludes its End.
  ExportTally(KitContext& context, bool asText, const OpenedArchive& archive, const EntryRange& range)
      : context_(context), asText_(asText), archive_(archive), range_(range) {
    for (std::uint32_t entry = range.Begin; entry < range.End; ++entry) totalBytes_ += StoredBytes(entry);
  }

  void EntryExported(std::uint32_t entry, const std::wstring& /*path*/) override {
    ++Exported;
    Advance(entry);
  }

  // With JSON the sentence is not printed, and the failure shows in the document's list. The entry
  // still advances the progress, since otherwise the bytes done would never reach the total.
  void EntryFailed(std::uint32_t entry, EntryFault fault) override {
    Failures.push_back({entry, FaultKey(fault), {}});
    Tell(DescribeFault(context_.Say, fault, entry));
    Advance(entry);
  }

  // Told as text and in JSON alike: it is a file of the user's that stays as it was.
  void FileNotCreated(std::uint32_t entry, const std::wstring& path) override {
    // Asked right after the failure, because a program that holds the file may let go of it later
    // and the reason would be lost.
    const NotCreated why = WhyNotCreated(path);
    Failures.push_back({entry, NotCreatedKey(why), path});
    context_.Out.EndProgress();
    context_.Out.Problem(DescribeNotCreated(context_.Say, why, path));
    Advance(entry);
  }

  void TextureWritten() override { ++TexturesWritten; }

  // Counted apart from Failures, as no entry number comes with it: the problem line and the exit
  // status tell of it, in text and JSON runs alike.
  void TextureFailed(TextureFailure failure) override {
    ++TexturesFailed;
    context_.Out.EndProgress();
    context_.Out.Problem(
        failure == TextureFailure::kNoMemory
            ? context_.Say(L"Not enough memory for a texture; it was not written.", L"内存不足，有一个贴图未写出。")
            : context_.Say(L"Cannot create a texture file: check the free space and that you may "
                           L"write in the folder.",
                           L"无法创建贴图文件：请检查磁盘空间，以及是否有该目录的写入权限。"));
  }

  std::uint32_t Exported = 0;
  std::uint32_t TexturesWritten = 0;
  std::uint32_t TexturesFailed = 0;
  std::vector<ExportFailure> Failures;

 private:
  // An entry within the range can still lie beyond the part of the table that the file holds; it
  // has no record to ask and counts as 0 bytes.
  std::uint64_t StoredBytes(std::uint32_t entry) const {
    return entry < archive_.Table.EntriesInFile() ? archive_.Table.At(entry).StoredSize : 0;
  }

  // Called once for each entry, exported or failed, in rising order. For a range of entries 10 to
  // 19, entry 12 shows as 3 of 10.
  void Advance(std::uint32_t entry) {
    doneBytes_ += StoredBytes(entry);
    const Words& say = context_.Say;
    context_.Out.Progress(say(L"Exporting: {} of {}, {} of {} MiB", L"正在导出：{}/{} 个条目，{}/{} MiB",
                              {Number(entry - range_.Begin + 1), say.Counted(range_.Size(), L"entry", L"entries"),
                               Mebibytes(doneBytes_), Mebibytes(totalBytes_)}));
  }

  void Tell(const std::wstring& line) {
    if (!asText_) return;
    // Ends the progress line first, so that the text does not run into it.
    context_.Out.EndProgress();
    context_.Out.Line(line);
  }

  KitContext& context_;
  bool asText_;
  // A reference, as is the context: the opened archive must outlive the tally.
  const OpenedArchive& archive_;
  EntryRange range_;
  std::uint64_t doneBytes_ = 0;
  std::uint64_t totalBytes_ = 0;
};

nlohmann::json TallyAsJson(const NamedArchive& archive, const EntryRange& range, const ExportTally& tally) {
  nlohmann::json failures = nlohmann::json::array();
  for (const ExportFailure& failure : tally.Failures) {
    nlohmann::json item = {{"entry", failure.Entry}, {"error", failure.Error}};
    // Only a file that could not be created has a path; for a fault of the entry's data the key is
    // left out.
    if (!failure.File.empty()) item["file"] = platform::TextToUtf8(failure.File);
    failures.push_back(std::move(item));
  }
  // An empty range has no first or last entry, so both are null; End - 1 would name an entry
  // outside the range, or wrap around if End were 0.
  return {{"archive", platform::TextToUtf8(archive.Path)},
          {"first", range.Size() == 0 ? nlohmann::json() : nlohmann::json(range.Begin)},
          {"last", range.Size() == 0 ? nlohmann::json() : nlohmann::json(range.End - 1)},
          {"entries_exported", tally.Exported},
          {"textures_written", tally.TexturesWritten},
          {"failures", std::move(failures)}};
}

void PrintSummary(const NamedArchive& archive, const Workspace& folders, const EntryRange& range,
                  const ExportTally& tally, bool withTextures, const KitContext& context) {
  const Words& say = context.Say;
  // Returns before the line below, whose "entries {} to {}" would make no sense for an empty
  // range.
  if (range.Size() == 0) {
    context.Out.Line(say(L"{}: no entry in the range; nothing was exported.", L"{}：范围内没有条目，未导出任何内容。",
                         {archive.FileName}));
    return;
  }
  context.Out.Line(say(L"{}: {} exported into {} (entries {} to {}), {} failed.",
                       L"{}：已将 {} 个条目导出到 {}（条目 {} 到 {}），{} 个失败。",
                       {archive.FileName, say.Counted(tally.Exported, L"entry", L"entries"), folders.ExtractedDir,
                        Number(range.Begin), Number(range.End - 1), Number(tally.Failures.size())}));
  if (withTextures) {
    context.Out.Line(say(L"{} written into {}.", L"已将 {} 个贴图写入 {}。",
                         {say.Counted(tally.TexturesWritten, L"texture", L"textures"), folders.TextureDir}));
  }
}

// Why the run ended before the end of the range, told; every one of them means that the
// export could not be done.
void TellEnding(const ExportEnding& ending, const NamedArchive& archive, const Workspace& folders,
                KitContext& context) {
  const Words& say = context.Say;
  const std::wstring entry = Number(ending.Entry);
  switch (ending.Why) {
    case Reason::kFinished:
    case Reason::kStopped:                   // never asked for here
    case Reason::kEntryUndecodable: return;  // told with the entry, and the run went on
    case Reason::kArchiveMissing: context.Out.Problem(DescribeMissing(say, archive.Path)); break;
    case Reason::kIndexUnreadable: context.Out.Problem(DescribeIndexFailure(say, ending.Index, archive.Path)); break;
    case Reason::kEntryUnreadable:
      context.Out.Problem(
          say(L"Cannot read {} at the data of entry {}.", L"无法读取 {} 中条目 {} 的数据。", {archive.Path, entry}));
      break;
    case Reason::kFileNotCreated:
    case Reason::kFileNotWritten:
      // The ending carries the entry's number and no path, so the path is built again from the
      // folder and the entry's file name.
      context.Out.Problem(say(L"Cannot write {}: check the free space and that you may write in its folder.",
                              L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限。",
                              {JoinPath(folders.ExtractedDir, EntryFileName(ending.Entry))}));
      break;
    case Reason::kNoMemory:
      context.Out.Problem(say(L"Not enough memory to export entry {}.", L"内存不足，无法导出条目 {}。", {entry}));
      break;
  }
  context.Out.Problem(
      say(L"The export ended there; the entries before it were exported.", L"导出在此结束；之前的条目已导出。"));
  // Every reason that breaks out of the switch comes here, while those that return leave the
  // status as it is.
  context.Worsen(ExitStatus::kCannotRun);
}

void RunKitExport(const ExportOptions& options, KitContext& context) {
  // Done before the archive is looked at, so that a mistyped range is told without reading an
  // index.
  const std::optional<EntryNumbers> arguments = CheckRange(options, context);
  if (!arguments) return;
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* folders = WorkspaceOf(archive, context);
  if (folders == nullptr) return;
  // The index read here gives the range as the export cuts it, and the bytes it will read.
  const std::optional<OpenedArchive> opened = OpenArchive(archive, options.Json, context);
  if (!opened) return;
  // With ten entries, 5 to 99 becomes Begin 5 and End 10, five entries. The cut range serves the
  // tally and the summary; the request below gets the numbers as typed.
  const EntryRange range = ClampRange(arguments->First, arguments->Last, opened->Table.EntryCount());
  ExportRequest request;
  request.ArchivePath = archive.Path;
  request.Folders = *folders;
  request.First = arguments->First;
  request.Last = arguments->Last;
  request.WithTextures = options.Textures;
  // With these two set, an entry that does not decode or a file that cannot be created goes to the
  // tally and the run continues, so Failures can hold more than one.
  request.GoOnPastUndecodable = true;
  request.GoOnPastUncreatable = true;
  ExportTally tally(context, !options.Json, *opened, range);
  const ExportEnding ending = RunExport(request, tally);
  // Closes the progress line before anything below prints.
  context.Out.EndProgress();
  // A run that ended early writes no summary and no JSON document; scripts see it by the exit
  // status.
  if (ending.Why != Reason::kFinished) {
    TellEnding(ending, archive, *folders, context);
    return;
  }
  if (options.Json) {
    context.Out.Json(TallyAsJson(archive, range, tally));
  } else {
    PrintSummary(archive, *folders, range, tally, options.Textures, context);
  }
  // Failed entries and files not created count as problems found, while a texture not written
  // means the export could not be fully done. Both can hold in one run.
  if (!tally.Failures.empty()) context.Worsen(ExitStatus::kFoundProblems);
  if (tally.TexturesFailed != 0) context.Worsen(ExitStatus::kCannotRun);
}

}  // namespace

void AddExportCommand(CLI::App& app, KitContext& context) {
  // Owned by the callback from here on, since parsing fills it and runs the command only after
  // this function has returned.
  auto options = std::make_shared<ExportOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      Utf8(kCommandName),
      Utf8(say(L"Export entries into Extracted/<name> as ldporter e does, going on past an entry that fails",
               L"像 ldporter e 一样把条目导出到 Extracted/<名称>，遇到出错的条目时继续")));
  AddArchiveArgument(*command, options->Archive, say);
  AddRangeArguments(
      *command, options->Range,
      say(L"the first entry to export, a decimal number (default 0)", L"要导出的第一个条目，十进制数（默认 0）"),
      say(L"the last entry to export (default the archive's last); a range past the archive is cut to it",
          L"要导出的最后一个条目（默认为存档的最后一个）；超出存档的范围会被截断"),
      options->Textures,
      say(L"also write the textures of the entries as DDS files into Extracted/<name>/Textures",
          L"同时把条目中的贴图以 DDS 文件写入 Extracted/<名称>/Textures"));
  AddJsonFlag(*command, options->Json, say);
  command->callback([options, &context] { RunKitExport(*options, context); });
}

}  // namespace ldporter::kit
