#include "kit/backup_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "archive/archive_backup.h"
#include "kit/backup_steps.h"
#include "kit/kit_archive.h"
#include "kit/kit_options.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

struct BackupOptions {
  std::string Archive;
  bool Force = false;      // backup: replace an existing backup
  bool CheckOnly = false;  // restore: check the backup, restore nothing
  bool Json = false;
};

ExitStatus StatusOf(BackupOutcome outcome) {
  switch (outcome) {
    case BackupOutcome::kDone: return ExitStatus::kAllWell;
    case BackupOutcome::kBackupExists:
    case BackupOutcome::kChecksumInvalid:
    case BackupOutcome::kSizeMismatch:
    case BackupOutcome::kDigestMismatch: return ExitStatus::kFoundProblems;
    case BackupOutcome::kArchiveMissing:
    case BackupOutcome::kArchiveUnreadable:
    case BackupOutcome::kBackupMissing:
    case BackupOutcome::kBackupUnreadable:
    case BackupOutcome::kChecksumMissing:
    case BackupOutcome::kBackupUnwritable:
    case BackupOutcome::kChecksumUnwritable:
    case BackupOutcome::kArchiveUnwritable:
    case BackupOutcome::kBackupReadOnly:
    case BackupOutcome::kChecksumReadOnly:
    case BackupOutcome::kArchiveReadOnly:
    case BackupOutcome::kInUse:
    case BackupOutcome::kStopped:
    case BackupOutcome::kOutOfMemory: break;
  }
  return ExitStatus::kCannotRun;
}

// The outcome's name in the JSON document.
const char* OutcomeKey(BackupOutcome outcome) {
  switch (outcome) {
    case BackupOutcome::kDone: return "done";
    case BackupOutcome::kBackupExists: return "backup_exists";
    case BackupOutcome::kChecksumInvalid: return "checksum_invalid";
    case BackupOutcome::kSizeMismatch: return "size_mismatch";
    case BackupOutcome::kDigestMismatch: return "digest_mismatch";
    case BackupOutcome::kArchiveMissing: return "archive_missing";
    case BackupOutcome::kArchiveUnreadable: return "archive_unreadable";
    case BackupOutcome::kBackupMissing: return "backup_missing";
    case BackupOutcome::kBackupUnreadable: return "backup_unreadable";
    case BackupOutcome::kChecksumMissing: return "checksum_missing";
    case BackupOutcome::kBackupUnwritable: return "backup_unwritable";
    case BackupOutcome::kChecksumUnwritable: return "checksum_unwritable";
    case BackupOutcome::kArchiveUnwritable: return "archive_unwritable";
    case BackupOutcome::kBackupReadOnly: return "backup_read_only";
    case BackupOutcome::kChecksumReadOnly: return "checksum_read_only";
    case BackupOutcome::kArchiveReadOnly: return "archive_read_only";
    case BackupOutcome::kInUse: return "in_use";
    case BackupOutcome::kStopped: return "stopped";
    case BackupOutcome::kOutOfMemory: return "out_of_memory";
  }
  return "";
}

const char* CommandKey(BackupCommand command) {
  switch (command) {
    case BackupCommand::kBackup: return "backup";
    case BackupCommand::kRestore: return "restore";
    case BackupCommand::kCheck: return "check";
  }
  return "";
}

// The checksum file is read again where it tells the user something: the backup made,
// checked or restored; the one that is there already; the figures a backup fails.
bool ReportsChecksum(BackupOutcome outcome) {
  return outcome == BackupOutcome::kDone || outcome == BackupOutcome::kBackupExists ||
         outcome == BackupOutcome::kSizeMismatch || outcome == BackupOutcome::kDigestMismatch;
}

nlohmann::json OutcomeAsJson(BackupCommand command, BackupOutcome outcome, const BackupFiles& files,
                             const std::optional<BackupChecksum>& checksum) {
  return {{"command", CommandKey(command)},
          {"archive", Utf8(files.Archive)},
          {"backup", Utf8(files.Backup)},
          {"checksum_file", Utf8(files.Checksum)},
          {"outcome", OutcomeKey(outcome)},
          {"size", checksum ? nlohmann::json(checksum->Size) : nlohmann::json()},
          {"sha256", checksum ? nlohmann::json(DigestHex(checksum->Digest)) : nlohmann::json()},
          {"time", checksum ? nlohmann::json(checksum->Time) : nlohmann::json()}};
}

void RunBackupCommand(BackupCommand command, const BackupOptions& options, KitContext& context) {
  const NamedArchive archive = NameArchive(platform::TextFromUtf8(options.Archive));
  const BackupFiles files = BackupFilesOf(archive.Path);
  const BackupOutcome outcome = OperateOnBackup(command, options.Force, files, context);
  const std::optional<BackupChecksum> checksum =
      ReportsChecksum(outcome) ? ReadBackupChecksum(files.Archive) : std::nullopt;
  const Words& say = context.Say;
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
    if (checksum) context.Out.Line(DescribeChecksum(say, *checksum));
  }
  context.Worsen(StatusOf(outcome));
}

}  // namespace

void AddBackupCommands(CLI::App& app, KitContext& context) {
  const Words& say = context.Say;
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
  restoreCommand->callback([restore, &context] {
    RunBackupCommand(restore->CheckOnly ? BackupCommand::kCheck : BackupCommand::kRestore, *restore, context);
  });
}

}  // namespace ldporter::kit
