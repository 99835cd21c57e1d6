#include "kit/backup_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "archive/archive_backup.h"
#include "kit/kit_archive.h"
#include "kit/kit_files.h"
#include "kit/kit_options.h"
#include "platform/interrupts.h"
#include "platform/platform.h"

namespace ldporter::kit {
namespace {

enum class BackupCommand { kBackup, kRestore, kCheck };

struct BackupOptions {
  std::string Archive;
  bool Force = false;      // backup: replace an existing backup
  bool CheckOnly = false;  // restore: check the backup, restore nothing
  bool Json = false;
};

// The three files, named after the archive as the user gave it.
struct BackupFiles {
  std::wstring Archive;
  std::wstring Backup;
  std::wstring Checksum;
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

// What went wrong, with which file, and what the user can do about it.
std::wstring DescribeProblem(const Words& say, BackupOutcome outcome, const BackupFiles& files) {
  const std::wstring_view archive = files.Archive;
  const std::wstring_view backup = files.Backup;
  const std::wstring_view checksum = files.Checksum;
  switch (outcome) {
    case BackupOutcome::kBackupExists:
      return say(L"{} exists already: use --force to replace it.", L"{} 已存在：如要替换它，请加 --force。", {backup});
    case BackupOutcome::kChecksumInvalid:
      return say(
          L"{} is damaged or is not a checksum file of ldkit, so {} cannot be checked. Make a new backup with "
          L"ldkit backup --force while the archive is sound.",
          L"{} 已损坏或不是 ldkit 的校验和文件，因此无法检查 {}。请在存档完好时用 ldkit backup --force "
          L"重新备份。",
          {checksum, backup});
    case BackupOutcome::kSizeMismatch:
      return say(
          L"{} is damaged: its size is not the one {} records. Make a new backup with ldkit backup --force "
          L"while the archive is sound.",
          L"{} 已损坏：其大小与 {} 记录的不符。请在存档完好时用 ldkit backup --force 重新备份。", {backup, checksum});
    case BackupOutcome::kDigestMismatch:
      return say(
          L"{} is damaged: its SHA-256 is not the one {} records. Make a new backup with ldkit backup "
          L"--force while the archive is sound.",
          L"{} 已损坏：其 SHA-256 与 {} 记录的不符。请在存档完好时用 ldkit backup --force 重新备份。",
          {backup, checksum});
    case BackupOutcome::kArchiveMissing:
      return say(L"{} does not exist: run ldkit in the game folder, or give the archive's path.",
                 L"{} 不存在：请在游戏目录中运行 ldkit，或给出存档的路径。", {archive});
    case BackupOutcome::kArchiveUnreadable:
      return say(L"Cannot read {}: check that you may read it and that no other program holds it.",
                 L"无法读取 {}：请检查是否有读取权限，以及是否被其他程序占用。", {archive});
    case BackupOutcome::kBackupMissing:
      return say(L"{} does not exist: make a backup first with ldkit backup.", L"{} 不存在：请先用 ldkit backup 备份。",
                 {backup});
    case BackupOutcome::kBackupUnreadable:
      return say(L"Cannot read {}: check that you may read it and that no other program holds it.",
                 L"无法读取 {}：请检查是否有读取权限，以及是否被其他程序占用。", {backup});
    case BackupOutcome::kChecksumMissing:
      return say(
          L"{} is missing or cannot be read, so {} cannot be checked. Make a new backup with ldkit backup "
          L"--force while the archive is sound.",
          L"{} 不存在或无法读取，因此无法检查 {}。请在存档完好时用 ldkit backup --force 重新备份。",
          {checksum, backup});
    case BackupOutcome::kBackupUnwritable:
      return say(L"Cannot write {}: check the free space and that you may write in its folder.",
                 L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限。", {backup});
    case BackupOutcome::kChecksumUnwritable:
      return say(L"Cannot write {}: check the free space and that you may write in its folder, then back up again.",
                 L"无法写入 {}：请检查磁盘空间，以及是否有该目录的写入权限，然后重新备份。", {checksum});
    case BackupOutcome::kArchiveUnwritable:
      return say(
          L"Cannot write {}: check the free space, that you may write in its folder and that the game is not "
          L"running.",
          L"无法写入 {}：请检查磁盘空间、该目录的写入权限，以及游戏是否正在运行。", {archive});
    case BackupOutcome::kBackupReadOnly: return DescribeReadOnly(say, backup);
    case BackupOutcome::kChecksumReadOnly: return DescribeReadOnly(say, checksum);
    case BackupOutcome::kArchiveReadOnly: return DescribeReadOnly(say, archive);
    case BackupOutcome::kInUse: return DescribeInUse(say, archive);
    case BackupOutcome::kStopped: return say(L"Stopped by an interrupt.", L"已被中断。");
    case BackupOutcome::kOutOfMemory:
      return say(L"Not enough memory for the copy: close other programs and try again.",
                 L"内存不足，无法复制：请关闭其他程序后重试。");
    case BackupOutcome::kDone: break;
  }
  return {};
}

// What a failed command left, where the problem does not say it already.
std::optional<std::wstring> DescribeWhatWasLeft(const Words& say, BackupCommand command, BackupOutcome outcome,
                                                const BackupFiles& files) {
  switch (command) {
    case BackupCommand::kBackup:
      // A backup that exists is refused as it is; a checksum file that could not be put in
      // place may leave a new backup beside an older checksum file, which then fails its check.
      if (outcome == BackupOutcome::kBackupExists || outcome == BackupOutcome::kChecksumUnwritable) return {};
      return say(L"No new backup was made.", L"未生成新的备份。");
    case BackupCommand::kRestore: return say(L"{} was not changed.", L"{} 未被改动。", {files.Archive});
    case BackupCommand::kCheck: break;
  }
  return {};
}

std::wstring DescribeSuccess(const Words& say, BackupCommand command, const BackupFiles& files) {
  switch (command) {
    case BackupCommand::kBackup:
      return say(L"Backed up {} to {}; its checksum is in {}.", L"已将 {} 备份为 {}，校验和保存在 {}。",
                 {files.Archive, files.Backup, files.Checksum});
    case BackupCommand::kRestore:
      return say(L"Restored {} from {}, which matches its checksum file.", L"{} 已用 {} 恢复，备份与其校验和文件相符。",
                 {files.Archive, files.Backup});
    case BackupCommand::kCheck:
      return say(L"{} matches its checksum file {}.", L"{} 与其校验和文件 {} 相符。", {files.Backup, files.Checksum});
  }
  return {};
}

std::wstring DescribeChecksum(const Words& say, const BackupChecksum& checksum) {
  const std::string hex = DigestHex(checksum.Digest);
  return say(L"{} bytes, SHA-256 {}, backed up {}.", L"{} 字节，SHA-256 {}，备份时间 {}。",
             {std::to_wstring(checksum.Size), platform::TextFromUtf8(hex), platform::TextFromUtf8(checksum.Time)});
}

std::wstring DescribeStep(const Words& say, BackupCommand command, BackupStep step, const BackupFiles& files) {
  if (step == BackupStep::kCheck) return say(L"Checking {}", L"正在检查 {}", {files.Backup});
  if (command == BackupCommand::kRestore) return say(L"Restoring {}", L"正在恢复 {}", {files.Archive});
  return say(L"Copying {}", L"正在复制 {}", {files.Archive});
}

// Draws the progress of each step, and stops the copy when an interrupt comes, so that
// its temporary file goes with it.
BackupProgress ShowProgress(BackupCommand command, const BackupFiles& files, KitContext& context,
                            const platform::InterruptShield& shield) {
  return [command, &files, &context, &shield, shownStep = std::optional<BackupStep>()](
             BackupStep step, std::uint64_t done, std::uint64_t total) mutable {
    if (shield.Interrupted()) return false;
    // A new step's line may be shorter than the last one's.
    if (shownStep != step) context.Out.EndProgress();
    shownStep = step;
    context.Out.Progress(DescribeStep(context.Say, command, step, files), done, total);
    return true;
  };
}

BackupOutcome Operate(BackupCommand command, const BackupOptions& options, const BackupFiles& files,
                      KitContext& context) {
  // Held for the whole operation: an interrupt is seen between two pieces of the copy,
  // which then stops and removes what it wrote.
  platform::InterruptShield shield;
  if (!shield.Hold()) return BackupOutcome::kStopped;
  const BackupProgress progress = ShowProgress(command, files, context, shield);
  BackupOutcome outcome = BackupOutcome::kDone;
  switch (command) {
    case BackupCommand::kBackup: outcome = BackupArchive(files.Archive, options.Force, progress); break;
    case BackupCommand::kRestore: outcome = RestoreArchive(files.Archive, progress); break;
    case BackupCommand::kCheck: outcome = VerifyBackup(files.Archive, progress); break;
  }
  // An interrupt after the last piece came too late to stop anything: the outcome stands.
  shield.Release();
  context.Out.EndProgress();
  return outcome;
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
  const BackupFiles files{archive.Path, BackupPath(archive.Path), ChecksumPath(archive.Path)};
  const BackupOutcome outcome = Operate(command, options, files, context);
  const std::optional<BackupChecksum> checksum =
      ReportsChecksum(outcome) ? ReadBackupChecksum(files.Archive) : std::nullopt;
  const Words& say = context.Say;
  if (outcome != BackupOutcome::kDone) {
    context.Out.Problem(DescribeProblem(say, outcome, files));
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
