// Import from the window: the backup first when the user asked for one, then the import of
// Import/<name> by the core's own run, on the worker's thread. Cancel stops the backup's
// copy (nothing is imported then) or the import before its next file; the file under way
// is finished, as an interrupt would have it.
#pragma once

#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "archive/archive_backup.h"
#include "archive/import.h"
#include "front/import_rows.h"
#include "front/words.h"
#include "gui/work_job.h"

namespace ldporter::gui {

struct ImportWork {
  std::wstring ArchivePath;
  std::wstring ImportDir;
  bool BackUpFirst = false;
  std::size_t Files = 0;  // as the plan found them, for the progress
};

struct ImportResult {
  std::optional<BackupOutcome> Backup;  // of the backup made first, when one was asked for
  std::optional<ImportEnding> Ending;   // nothing when the backup failed: nothing was imported
  std::vector<PlanRow> Taken;           // the files as the run took them
};

class ImportJob final : public WorkJob {
 public:
  ImportJob(HWND window, const Words& say, ImportWork work) : WorkJob(window), say_(say), work_(std::move(work)) {}

  const ImportResult& Result() const { return result_; }

  // What the progress panel shows: the backup's bytes copied, then the files taken.
  std::wstring ProgressText(const Words& say, const JobProgress& progress) const;
  bool CountsBytes() const { return backingUp_; }

 private:
  void Work() override;
  bool BackUp();

  Words say_;  // the words of the rows, the job's own: the window's may change meanwhile
  ImportWork work_;
  ImportResult result_;
  std::atomic<bool> backingUp_{false};
};

}  // namespace ldporter::gui
