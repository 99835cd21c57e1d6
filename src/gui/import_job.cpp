/*
 * Runs the two stages of an import as worker jobs: the plan, then the optional backup and the
 * import itself. Both stages hand the core an ImportCounter, which collects the rows, counts each
 * file for the progress and passes Cancel on as the wish to stop. The rows are moved out of the
 * counter into the job's result at the end.
 */
#include "gui/import_job.h"

#include <functional>

#include "front/backup_words.h"
#include "front/mistaken_files.h"
#include "gui/byte_progress.h"

namespace ldporter::gui {
namespace {

// The rows of the run, each file counted as it is taken; asks the run to stop once Cancel
// has been pressed.
class ImportCounter final : public ImportReporter {
 public:
  ImportCounter(const Words& say, std::function<void()> count, std::function<bool()> cancelled)
      : Taken(say), count_(std::move(count)), cancelled_(std::move(cancelled)) {}

  void FileSkipped(const std::wstring& name, SkipReason reason) override {
    Taken.FileSkipped(name, reason);
    count_();
  }
  void FileImported(const ImportedFile& file) override {
    Taken.FileImported(file);
    count_();
  }
  bool StopWanted() override { return cancelled_(); }

  ImportRows Taken;

 private:
  std::function<void()> count_;
  std::function<bool()> cancelled_;
};

}  // namespace

void ImportPlanJob::Work() {
  ImportCounter counter(
      say_, [this] { Count(1, 0); }, [this] { return Cancelled(); });
  plan_.Ending = PlanImport(request_, counter);
  // Both are needed: a Cancel pressed after the plan was complete leaves it a finished plan.
  plan_.Cancelled = plan_.Ending.Why == ImportEnding::Reason::kInterrupted && Cancelled();
  // The ending's row has to be added before the rows are moved out on the next line.
  if (const std::optional<Why> ended = EndingWhy(say_, plan_.Ending.Why)) counter.Taken.AddEnding(plan_.Ending, *ended);
  plan_.Rows = std::move(counter.Taken.Rows);
  plan_.Ignored = MistakenFiles(request_.ImportDir);
}

// Returns true only for a completed backup. The flag around the copy is atomic because the window
// asks CountsBytes while this thread changes it.
bool ImportJob::BackUp() {
  backingUp_ = true;
  ByteProgress bytes(1);
  result_.Backup =
      BackupArchive(work_.ArchivePath, false, [this, &bytes](BackupStep step, std::uint64_t done, std::uint64_t total) {
        const ByteProgress::Reading reading = bytes.Advance(step, done, total);
        SetTotals(work_.Files, reading.Total);
        Count(0, reading.Added);
        // False asks the copy to stop.
        return !Cancelled();
      });
  backingUp_ = false;
  return result_.Backup == BackupOutcome::kDone;
}

void ImportJob::Work() {
  // A backup that did not complete returns here with Ending empty, which marks that nothing was
  // imported.
  if (work_.BackUpFirst && !BackUp()) return;
  // The byte total goes back to zero, since files are counted from here on.
  SetTotals(work_.Files, 0);
  Count(0, 0);  // the panel tells the count from the start
  ImportCounter counter(
      say_, [this] { Count(1, 0); }, [this] { return Cancelled(); });
  result_.Ending = RunImport({work_.ArchivePath, work_.ImportDir}, counter);
  result_.Taken = std::move(counter.Taken.Rows);
}

std::wstring DescribePlanProgress(const Words& say, std::uint64_t files) {
  return say(L"Planning the import: {} files", L"正在预演导入：{} 个文件", {std::to_wstring(files)});
}

std::wstring ImportJob::ProgressText(const Words& say, const JobProgress& progress) const {
  if (CountsBytes()) {
    return BackupProgressText(say, BackupCommand::kBackup, BackupStep::kCopy, BackupFilesOf(work_.ArchivePath),
                              progress);
  }
  return DescribeImportProgress(say, progress.EntriesDone, progress.EntriesTotal);
}

}  // namespace ldporter::gui
