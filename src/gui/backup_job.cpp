/*
 * Runs a backup or a restore on the worker's thread and puts its end into words. The core reports
 * through a callback, which stores the step for ProgressText, turns the step's bytes into a
 * running count and answers whether to go on. AskBeforeRestore belongs before a restore job, and
 * BackupReport after either kind has ended.
 */
#include "gui/backup_job.h"

#include "gui/byte_progress.h"
#include "platform/platform.h"

namespace ldporter::gui {

void BackupJob::Work() {
  // A restore checks the backup before it copies it.
  ByteProgress bytes(command_ == BackupCommand::kRestore ? 2 : 1);
  const BackupProgress progress = [this, &bytes](BackupStep step, std::uint64_t done, std::uint64_t total) {
    // Atomic, because ProgressText can read the step from another thread while this one works.
    step_ = step;
    const ByteProgress::Reading reading = bytes.Advance(step, done, total);
    // For a restore of 300 MiB the total is 600 MiB: the check counts the first 300, and the copy
    // goes on from there.
    SetTotals(0, reading.Total);
    Count(0, reading.Added);
    return !Cancelled();
  };
  outcome_ = command_ == BackupCommand::kRestore ? RestoreArchive(files_.Archive, progress)
                                                 : BackupArchive(files_.Archive, false, progress);
}

std::wstring BackupJob::ProgressText(const Words& say, const JobProgress& progress) const {
  return BackupProgressText(say, command_, step_, files_, progress);
}

std::wstring BackupReport(const Words& say, BackupCommand command, const BackupFiles& files, BackupOutcome outcome) {
  if (outcome == BackupOutcome::kDone) {
    std::wstring report = DescribeSuccess(say, command, files);
    // The checksum line is an extra: when the checksum cannot be read, the report still tells of
    // the success.
    if (const std::optional<BackupChecksum> checksum = ReadBackupChecksum(files.Archive)) {
      report += L"\n" + DescribeChecksum(say, *checksum);
    }
    return report;
  }
  // Stopped here by Cancel, not by an interrupt; and the window replaces no backup (ldkit
  // backup --force does).
  std::wstring report = outcome == BackupOutcome::kStopped ? say(L"Stopped by Cancel.", L"已取消。")
                        : outcome == BackupOutcome::kBackupExists
                            ? say(L"{} exists already, and is kept: Restore brings back the archive it holds.",
                                  L"{} 已存在，将被保留：恢复会还原其中保存的存档。", {files.Backup})
                            : DescribeBackupProblem(say, outcome, files);
  if (const std::optional<std::wstring> left = DescribeWhatWasLeft(say, command, outcome, files)) {
    report += L"\n" + *left;
  }
  return report;
}

// Fills either the question or the problem, not both. The backup is looked for before its
// checksum, so that a missing backup is reported as such and not as a missing checksum.
RestoreQuestion AskBeforeRestore(const Words& say, const std::wstring& archivePath) {
  const BackupFiles files = BackupFilesOf(archivePath);
  if (!platform::PathExists(files.Backup)) {
    return {std::nullopt, DescribeBackupProblem(say, BackupOutcome::kBackupMissing, files)};
  }
  const std::optional<BackupChecksum> checksum = ReadBackupChecksum(archivePath);
  if (!checksum) return {std::nullopt, DescribeBackupProblem(say, BackupOutcome::kChecksumMissing, files)};
  return {say(L"Put the backup {} in the place of {}? What the archive holds now is lost.\n\nThe backup: {}",
              L"要用备份 {} 替换 {} 吗？存档现在的内容将会丢失。\n\n备份：{}",
              {files.Backup, files.Archive, DescribeChecksum(say, *checksum)}),
          {}};
}

}  // namespace ldporter::gui
