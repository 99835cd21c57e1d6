// Back up and Restore from the window: the core's backup or restore of the archive, as
// ldkit's backup and restore run them, on the worker's thread. Cancel stops the copy, whose
// temporary file then goes with it: the archive and any older backup stay as they were.
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "archive/archive_backup.h"
#include "front/backup_words.h"
#include "front/words.h"
#include "gui/work_job.h"

namespace ldporter::gui {

class BackupJob final : public WorkJob {
 public:
  // `command`: kBackup or kRestore.
  BackupJob(HWND window, BackupCommand command, const std::wstring& archivePath)
      : WorkJob(window), command_(command), files_(BackupFilesOf(archivePath)) {}

  BackupCommand Command() const { return command_; }
  const BackupFiles& Files() const { return files_; }
  BackupOutcome Result() const { return outcome_; }

  // What the progress panel shows: the step under way and its bytes.
  std::wstring ProgressText(const Words& say, const JobProgress& progress) const;

 private:
  void Work() override;

  BackupCommand command_;
  BackupFiles files_;
  std::atomic<BackupStep> step_{BackupStep::kCopy};
  BackupOutcome outcome_ = BackupOutcome::kDone;
};

// How the job ended, in ldkit's words: what was done, or the problem and what it left.
std::wstring BackupReport(const Words& say, BackupCommand command, const BackupFiles& files, BackupOutcome outcome);

// The question asked before a restore puts the backup in the archive's place, with the
// backup's size and time as its checksum file records them; nothing, with the problem,
// when there is no backup to restore.
struct RestoreQuestion {
  std::optional<std::wstring> Question;
  std::wstring Problem;
};
RestoreQuestion AskBeforeRestore(const Words& say, const std::wstring& archivePath);

}  // namespace ldporter::gui
