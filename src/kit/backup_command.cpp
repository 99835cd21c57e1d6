/*
 * Registers the backup and restore subcommands and runs both through one path: the typed name
 * becomes the set of file paths, OperateOnBackup does the work, and RowOf turns its outcome into a
 * JSON key, an exit status and the choice whether to read the checksum file. Problems are told in
 * both modes. Success is told in words, while the JSON document is written for success and failure
 * alike.
 */
#include "kit/backup_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "archive/archive_backup.h"
#include "kit/backup_steps.h"
#include "kit/json_or_null.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

// One type serves both commands. A flag is registered only with the command it belongs to and
// stays false for the other, so a restore hands OperateOnBackup a false Force.
struct BackupOptions {
  std::string Archive;
  bool Force = false;      // backup: replace an existing backup
  bool CheckOnly = false;  // restore: check the backup, restore nothing
  bool Json = false;
};

// What an outcome means to scripts: its name in the JSON document, the exit status, and
// whether the checksum file is read again to tell the user something (the backup made,
// checked or restored; the one that is there already; the figures a backup fails). Its
// words are DescribeBackupProblem's.
struct BackupRow {
  const char* Key;
  ExitStatus Status;
  bool ReportsChecksum;
};

// Problems found in the backup itself, or a backup already there, give kFoundProblems; whatever
// kept the operation from being done gives kCannotRun. The switch has no default, so that a
// compiler that warns of unhandled enumerators can point at an outcome added without a row.
BackupRow RowOf(BackupOutcome outcome) {
  constexpr ExitStatus kWell = ExitStatus::kAllWell;
  constexpr ExitStatus kProblems = ExitStatus::kFoundProblems;
  constexpr ExitStatus kCannot = ExitStatus::kCannotRun;
  switch (outcome) {
    case BackupOutcome::kDone: return {"done", kWell, true};
    case BackupOutcome::kBackupExists: return {"backup_exists", kProblems, true};
    case BackupOutcome::kChecksumInvalid: return {"checksum_invalid", kProblems, false};
    case BackupOutcome::kSizeMismatch: return {"size_mismatch", kProblems, true};
    case BackupOutcome::kDigestMismatch: return {"digest_mismatch", kProblems, true};
    case BackupOutcome::kArchiveMissing: return {"archive_missing", kCannot, false};
    case BackupOutcome::kArchiveUnreadable: return {"archive_unreadable", kCannot, false};
    case BackupOutcome::kBackupMissing: return {"backup_missing", kCannot, false};
    case BackupOutcome::kBackupUnreadable: return {"backup_unreadable", kCannot, false};
    case BackupOutcome::kChecksumMissing: return {"checksum_missing", kCannot, false};
    case BackupOutcome::kBackupUnwritable: return {"backup_unwritable", kCannot, false};
    case BackupOutcome::kChecksumUnwritable: return {"checksum_unwritable", kCannot, false};
    case BackupOutcome::kArchiveUnwritable: return {"archive_unwritable", kCannot, false};
    case BackupOutcome::kBackupReadOnly: return {"backup_read_only", kCannot, false};
    case BackupOutcome::kChecksumReadOnly: return {"checksum_read_only", kCannot, false};
    case BackupOutcome::kArchiveReadOnly: return {"archive_read_only", kCannot, false};
    case BackupOutcome::kInUse: return {"in_use", kCannot, false};
    case BackupOutcome::kStopped: return {"stopped", kCannot, false};
    case BackupOutcome::kOutOfMemory: return {"out_of_memory", kCannot, false};
  }
  // Reached only by a value outside the enumerators.
  return {"", kCannot, false};
}

const char* CommandKey(BackupCommand command) {
  switch (command) {
    case BackupCommand::kBackup: return "backup";
    case BackupCommand::kRestore: return "restore";
    case BackupCommand::kCheck: return "check";
  }
  return "";
}

// nlohmann::json sorts an object's keys by default, so the order here is not the document's. The
// checksum's three figures go through JsonOrNull, which keeps their keys in the document even when
// no checksum was read.
nlohmann::json OutcomeAsJson(BackupCommand command, BackupOutcome outcome, const BackupFiles& files,
                             const std::optional<BackupChecksum>& checksum) {
  return {{"command", CommandKey(command)},
          {"archive", Utf8(files.Archive)},
          {"backup", Utf8(files.Backup)},
          {"checksum_file", Utf8(files.Checksum)},
          {"outcome", RowOf(outcome).Key},
          {"size", JsonOrNull(checksum, &BackupChecksum::Size)},
          {"sha256", JsonOrNull(checksum ? std::optional(DigestHex(checksum->Digest)) : std::nullopt)},
          {"time", JsonOrNull(checksum, &BackupChecksum::Time)}};
}

void RunBackupCommand(BackupCommand command, const BackupOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const BackupFiles files = BackupFilesOf(archive.Path);
  const BackupOutcome outcome = OperateOnBackup(command, options.Force, files, context);
  const BackupRow row = RowOf(outcome);
  // Read after the operation, so the figures are those of the file as it now stands: after a
  // backup, the ones just written. A kSizeMismatch has figures worth showing and reads them; a
  // kChecksumInvalid does not try.
  const std::optional<BackupChecksum> checksum = row.ReportsChecksum ? ReadBackupChecksum(files.Archive) : std::nullopt;
  const Words& say = context.Say;
  // Not tied to the JSON flag: a script that reads the document still gets the words, through
  // Problem, beside it.
  if (outcome != BackupOutcome::kDone) {
    context.Out.Problem(DescribeBackupProblem(say, outcome, files));
    if (const std::optional<std::wstring> left = DescribeWhatWasLeft(say, command, outcome, files)) {
      context.Out.Problem(*left);
    }
  }
  if (options.Json) {
    context.Out.Json(OutcomeAsJson(command, outcome, files, checksum));
  } else if (outcome == BackupOutcome::kDone) {
    context.Out.Line(DescribeSuccess(say, command, files));
    // The second reading can fail even after a success; the line of figures is then left out and
    // the outcome stands.
    if (checksum) context.Out.Line(DescribeChecksum(say, *checksum));
  }
  context.Worsen(row.Status);
}

}  // namespace

void AddBackupCommands(CLI::App& app, KitContext& context) {
  const Words& say = context.Say;
  // Shared with the callback, because CLI11 fills the options and runs the callback while parsing,
  // after this function has returned. The context is captured by reference and must outlive the
  // parse.
  auto backup = std::make_shared<BackupOptions>();
  CLI::App* backupCommand =
      app.add_subcommand("backup", Utf8(say(L"Copy an archive to <archive>.bak beside it, with a checksum file",
                                            L"把存档复制为同一目录中的 <存档>.bak，并写下校验和文件")));
  AddArchiveArgument(*backupCommand, backup->Archive, say);
  backupCommand->add_flag("--force", backup->Force, Utf8(say(L"replace an existing backup", L"替换已有的备份")));
  AddJsonFlag(*backupCommand, backup->Json, say);
  backupCommand->callback([backup, &context] { RunBackupCommand(BackupCommand::kBackup, *backup, context); });

  auto restore = std::make_shared<BackupOptions>();
  CLI::App* restoreCommand = app.add_subcommand(
      "restore", Utf8(say(L"Check the backup of an archive against its checksum file and put it in the archive's place",
                          L"按校验和文件检查存档的备份，并用它替换存档")));
  AddArchiveArgument(*restoreCommand, restore->Archive, say);
  restoreCommand->add_flag("--check", restore->CheckOnly,
                           Utf8(say(L"only check the backup; change nothing", L"只检查备份，不改动任何文件")));
  AddJsonFlag(*restoreCommand, restore->Json, say);
  // With --check the command itself becomes kCheck, so OperateOnBackup calls VerifyBackup in place
  // of RestoreArchive, and the JSON document names the command "check", not "restore".
  restoreCommand->callback([restore, &context] {
    RunBackupCommand(restore->CheckOnly ? BackupCommand::kCheck : BackupCommand::kRestore, *restore, context);
  });
}

}  // namespace ldporter::kit
