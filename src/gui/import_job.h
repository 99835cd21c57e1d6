// Import from the window, on the worker's thread: first its plan, by the core's own
// decision, which writes nothing; then, once the user has seen it, the backup when asked
// for and the import of Import/<name> by the core's own run. Cancel stops the plan, the
// backup's copy (nothing is imported then) or the import before its next file; the file
// under way is finished, as an interrupt would have it.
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

// What the plan found: each file's row, the ending, and the files import passes over that
// look put there by mistake.
struct ImportPlan {
  ImportEnding Ending;
  std::vector<PlanRow> Rows;
  std::vector<std::wstring> Ignored;
  bool Cancelled = false;
};

class ImportPlanJob final : public WorkJob {
 public:
  ImportPlanJob(HWND window, const Words& say, ImportRequest request)
      : WorkJob(window), say_(say), request_(std::move(request)) {}

  ImportPlan& Result() { return plan_; }

 private:
  void Work() override;

  Words say_;  // the words of the rows, the job's own: the window's may change meanwhile
  ImportRequest request_;
  ImportPlan plan_;
};

// "Planning the import: 3 files".
std::wstring DescribePlanProgress(const Words& say, std::uint64_t files);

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
