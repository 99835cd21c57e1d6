/*
 * Plans the import of a folder's files into an archive, makes sure of a backup, runs the import
 * and reports it as text or as one JSON object. RunKitImport takes these steps in order: the plan
 * fills the rows and the prepared files, SecureBackup decides whether the run may start, and
 * ImportProgress gathers what the run did with each file. The report then draws on both the
 * planned and the taken rows. Failures reach the exit status through the context's Worsen, since
 * the command's callback returns nothing.
 */
#include "kit/import_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_backup.h"
#include "archive/import.h"
#include "front/mistaken_files.h"
#include "kit/backup_steps.h"
#include "kit/import_words.h"
#include "kit/json_writer.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

using Reason = ImportEnding::Reason;

// CLI11 writes these fields while it parses, through the references bound in AddImportCommand; the
// defaults stand for what was not given.
struct ImportOptions {
  // UTF-8, as the front end hands over its arguments; turned into wide text before it names a file
  // or is shown.
  std::string Archive;
  bool NoBackup = false;
  bool Json = false;
};

// A backup that could not be made has no value here: SecureBackup returns nothing then.
enum class BackupState { kMade, kKept, kSkipped };

// The switch covers each enumerator, so the last return serves only a value outside the
// enumeration.
const char* BackupKey(BackupState state) {
  switch (state) {
    case BackupState::kMade: return "made";
    case BackupState::kKept: return "kept";
    case BackupState::kSkipped: return "skipped";
  }
  return "";
}

// The backup from before the first import: kept when there is one, made otherwise (unless
// the user does without). Nothing, with the problem and the way on told, when it cannot
// be made.
std::optional<BackupState> SecureBackup(const ImportOptions& options, const BackupFiles& files, bool asText,
                                        KitContext& context) {
  const Words& say = context.Say;
  // A backup counts as kept only when its checksum can be read and the file itself exists; one
  // without the other falls through to the steps below.
  if (const std::optional<BackupChecksum> checksum = ReadBackupChecksum(files.Archive);
      checksum && platform::PathExists(files.Backup)) {
    if (asText) {
      context.Out.Line(DescribeKeptBackup(say, files, *checksum));
    }
    return BackupState::kKept;
  }
  // Tested after the look for a backup, so --no-backup with a backup already there still reports
  // "kept", not "skipped".
  if (options.NoBackup) return BackupState::kSkipped;
  const BackupOutcome outcome = OperateOnBackup(BackupCommand::kBackup, false, files, context);
  if (outcome == BackupOutcome::kDone) {
    if (asText) context.Out.Line(say(L"Backed up {} to {}.", L"已将 {} 备份为 {}。", {files.Archive, files.Backup}));
    return BackupState::kMade;
  }
  // A backup file whose checksum could not be read was passed over above, so it can turn up here
  // as kBackupExists and needs advice of its own.
  context.Out.Problem(outcome == BackupOutcome::kBackupExists
                          ? say(L"{} is there without a sound checksum file: check it with ldkit restore --check, or "
                                L"replace it with ldkit backup --force.",
                                L"{} 存在，但其校验和文件缺失或已损坏：请用 ldkit restore --check 检查它，或用 ldkit "
                                L"backup --force 替换它。",
                                {files.Backup})
                          : DescribeBackupProblem(say, outcome, files));
  // Follows either problem, and repeats the archive as the user typed it, so that the command
  // shown can be run as it stands.
  context.Out.Problem(
      say(L"Nothing was imported. Make room for the backup and run again, or import without one: ldkit import {} "
          L"--no-backup.",
          L"未导入任何文件。请为备份腾出空间后重试，或不备份直接导入：ldkit import {} --no-backup。",
          {platform::TextFromUtf8(options.Archive)}));
  context.Worsen(ExitStatus::kCannotRun);
  return std::nullopt;
}

// Each file as the run takes it: a line as text, the count on a terminal.
class ImportProgress final : public ImportReporter {
 public:
  // Taken is declared before context_ and so is built first; it must take its words from the
  // parameter, not from the member.
  ImportProgress(KitContext& context, bool asText, std::size_t fileCount)
      : Taken(context.Say), context_(context), asText_(asText), fileCount_(fileCount) {}

  // Every skip is recorded, but only a missing entry gets a line. The record comes first because
  // Tell reads Taken.Rows for its count.
  void FileSkipped(const std::wstring& name, SkipReason reason) override {
    Taken.FileSkipped(name, reason);
    if (reason == SkipReason::kNoSuchEntry) {
      Tell(context_.Say(L"{}: no such entry in the archive; passed over.", L"{}：存档中无此条目，已跳过。", {name}));
    }
  }

  void FileImported(const ImportedFile& file) override {
    Taken.FileImported(file);
    // The placement picks the wording; the placeholders take the file's name, then the entry, as
    // in "a.bin: imported into entry 12, in place."
    const bool inPlace = file.Placement.Where == Placement::kInPlace;
    Tell(context_.Say(inPlace ? L"{}: imported into entry {}, in place." : L"{}: imported into entry {}, appended.",
                      inPlace ? L"{}：已导入条目 {}，原位写入。" : L"{}：已导入条目 {}，追加在末尾。",
                      {file.Name, Number(file.Entry)}));
  }

  ImportRows Taken;

 private:
  // The count is ended before a line is printed and drawn again after it, so the two do not run
  // together. With JSON only the count is shown, as loose lines would spoil the document.
  void Tell(const std::wstring& line) {
    if (asText_) {
      context_.Out.EndProgress();
      context_.Out.Line(line);
    }
    context_.Out.Progress(DescribeImportProgress(context_.Say, Taken.Rows.size(), fileCount_));
  }

  KitContext& context_;
  bool asText_;
  std::size_t fileCount_;
};

// The files as the run took them, then the one it ended at, then those of the plan it did
// not reach.
void WriteFilesJson(JsonWriter& json, const std::vector<PlanRow>& planned, const std::vector<PlanRow>& taken,
                    const ImportEnding& ending, const Why& ended) {
  json.BeginArray("files");
  // Names already written, so that a file found in both lists appears once, with the row from the
  // run. With a, b, c and d planned, a and b taken and the run ended at c, c gets the ending's key
  // and d gets "not_reached".
  std::set<std::wstring> told;
  for (const PlanRow& row : taken) {
    WriteRowJson(json, row, row.Act == Action::kSkip ? "skipped" : "imported");
    told.insert(row.File);
  }
  for (const PlanRow& row : planned) {
    if (!told.insert(row.File).second) continue;
    WriteRowJson(json, row, row.File == ending.File ? ended.Key : "not_reached");
  }
  json.EndArray();
}

// The members are written in alphabetical order, as in WriteRowJson; a new one should go in its
// place.
void WriteRunJson(const NamedArchive& archive, BackupState backup, const std::vector<PlanRow>& planned,
                  const std::vector<PlanRow>& taken, const std::vector<std::wstring>& ignored,
                  const ImportEnding& ending, const Why& ended, const KitContext& context) {
  JsonWriter json(context.Out);
  json.BeginObject();
  json.Member("archive", platform::TextToUtf8(archive.Path));
  json.Member("backup", BackupKey(backup));
  json.Member("ending", ended.Key);
  WriteFilesJson(json, planned, taken, ending, ended);
  json.Member("growth", ending.Growth);
  json.Key("ignored");
  json.Value(IgnoredAsJson(ignored));
  json.EndObject();
}

void PrintOutcome(const NamedArchive& archive, const std::vector<PlanRow>& taken, const ImportEnding& ending,
                  const Why& ended, const KitContext& context) {
  for (const std::wstring& line : ImportOutcome(context.Say, archive.FileName, taken, ending, ended)) {
    context.Out.Line(line);
  }
}

// For endings without a Why. Running out of memory passes true to DescribeImportFailure, where
// TellPlanFailure passes false; the others are told just as for a plan.
void TellRunFailure(const ImportEnding& ending, const NamedArchive& archive, const ImportRequest& request, bool json,
                    KitContext& context) {
  if (ending.Why != Reason::kNoMemory) {
    TellPlanFailure(ending, archive, request, json, context);
    return;
  }
  context.Out.Problem(DescribeImportFailure(context.Say, ending, archive.Path, request.ImportDir, true));
  context.Worsen(ExitStatus::kCannotRun);
}

void RunKitImport(const ImportOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const Workspace* folders = WorkspaceOf(archive, context);
  if (folders == nullptr) return;
  const ImportRequest request{archive.Path, folders->ImportDir};
  const bool asText = !options.Json;
  ImportRows planned(context.Say);
  KeptFiles prepared;  // by the plan, for the run: each file is read and encoded once
  // The run below must get this same request, since the files kept in prepared were read for it.
  const ImportEnding plan = PlanImport(request, planned, &prepared);
  const std::optional<Why> planEnded = EndingWhy(context.Say, plan.Why);
  // Leaves before the backup step, so a plan that fails this way makes no backup. A plan that ends
  // early with a Why goes on.
  if (!planEnded) {
    TellPlanFailure(plan, archive, request, !asText, context);
    return;
  }
  // Done before the summary, the progress count and the JSON, which all read planned.Rows.
  planned.AddEnding(plan, *planEnded);
  const std::vector<std::wstring> ignored = MistakenFiles(request.ImportDir);
  if (asText) {
    PrintFolderWarnings(planned.Rows, ignored, context);
    PrintPlanSummary(archive, request, planned.Rows, plan, context);
  }
  const std::optional<BackupState> backup = SecureBackup(options, BackupFilesOf(archive.Path), asText, context);
  // Without a backup, or the user's word to do without, RunImport is not reached.
  if (!backup) return;

  ImportProgress progress(context, asText, planned.Rows.size());
  const ImportEnding ending = RunImport(request, progress, &prepared);
  // Ends the count on each path, before a failure or the outcome is printed.
  context.Out.EndProgress();
  const std::optional<Why> ended = EndingWhy(context.Say, ending.Why);
  if (!ended) {
    TellRunFailure(ending, archive, request, options.Json, context);
    return;
  }
  if (options.Json) {
    WriteRunJson(archive, *backup, planned.Rows, progress.Taken.Rows, ignored, ending, *ended, context);
  } else {
    PrintOutcome(archive, progress.Taken.Rows, ending, *ended, context);
  }
  // An archive that could not be opened for writing got nothing.
  if (ending.Why == Reason::kArchiveNotWritable) context.Worsen(ExitStatus::kCannotRun);
  // Checked after the report, so a run that stopped early still tells what it imported.
  if (progress.Taken.RefusedANumber || EndsEarly(ending)) context.Worsen(ExitStatus::kFoundProblems);
}

}  // namespace

void AddImportCommand(CLI::App& app, KitContext& context) {
  // Shared with the callback, which holds a copy of the pointer: the options must outlive this
  // function, as parsing writes to them later.
  auto options = std::make_shared<ImportOptions>();
  const Words& say = context.Say;
  CLI::App* command = app.add_subcommand(
      "import", Utf8(say(L"Import the files of Import/<name> as ldporter i does, after a backup of the archive",
                         L"像 ldporter i 一样导入 Import/<名称> 中的文件，导入前先备份存档")));
  AddArchiveArgument(*command, options->Archive, say);
  command->add_flag(
      "--no-backup", options->NoBackup,
      Utf8(say(L"import without making a backup when the archive has none", L"存档没有备份时，不备份直接导入")));
  AddJsonFlag(*command, options->Json, say);
  // Runs within the parse, and only when this command was named. The context is held by reference
  // and must live until then.
  command->callback([options, &context] { RunKitImport(*options, context); });
}

}  // namespace ldporter::kit
