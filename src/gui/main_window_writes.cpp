// The main window's commands that write: edited entry files dropped into Import/<name>/,
// Import (its plan asked first, the backup made first when the user wants one) and the
// archive's Back up and Restore. Import, Back up and Restore run on the worker's thread;
// the list is read again from the archive once the archive has changed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/named_archive.h"
#include "gui/backup_job.h"
#include "gui/dropped_files.h"
#include "gui/import_dialog.h"
#include "gui/import_job.h"
#include "gui/main_window.h"
#include "gui/outcome_text.h"
#include "gui/result_dialog.h"
#include "platform/platform.h"

namespace ldporter::gui {
namespace {

// How the import went: the backup made first, then what the run did or why it ended.
std::wstring ImportReport(const Words& say, const ImportResult& result, const std::wstring& archivePath,
                          const std::wstring& fileName, const std::wstring& importDir) {
  const BackupFiles files = BackupFilesOf(archivePath);
  // An empty Backup passes this test and the import is reported alone. A backup that ended in
  // anything but kDone means the import did not run, so the problem and one closing line are the
  // whole report.
  if (result.Backup && *result.Backup != BackupOutcome::kDone) {
    const std::wstring problem = *result.Backup == BackupOutcome::kStopped
                                     ? say(L"Stopped by Cancel.", L"已取消。")
                                     : DescribeBackupProblem(say, *result.Backup, files);
    return Lines({problem, say(L"Nothing was imported.", L"未导入任何文件。")});
  }
  std::vector<std::wstring> lines;
  if (result.Backup) lines.push_back(DescribeSuccess(say, BackupCommand::kBackup, files));
  // Read without a check, so the job has to set Ending whenever the backup was left out or ended
  // in kDone.
  const ImportEnding& ending = *result.Ending;
  // An ending that EndingWhy has words for is told together with the files taken; for the others
  // the failure is described instead. Whatever line comes last here is also what the status bar
  // gets from OnImportFinished.
  if (const std::optional<Why> ended = EndingWhy(say, ending.Why)) {
    for (std::wstring& line : ImportOutcome(say, fileName, result.Taken, ending, *ended)) lines.push_back(line);
  } else {
    lines.push_back(DescribeImportFailure(say, ending, archivePath, importDir, true));
  }
  return Lines(lines);
}

}  // namespace

// The census is a job like the others, so it is stopped before job_ is tested; in the other order
// the command would do nothing while textures are still being counted. Another running job still
// turns the command away.
void MainWindow::StartImport() {
  StopCensus();
  if (job_ || fileName_.empty()) return;
  if (!folders_) {
    Tell(DescribeMissingWorkspace(say_, fileName_));
    return;
  }
  auto job = std::make_unique<ImportPlanJob>(hwnd_, say_, ImportRequest{archivePath_, folders_->ImportDir});
  // Taken before the move, which leaves `job` empty; OnPlanFinished reaches the result through
  // this pointer.
  planJob_ = job.get();
  StartJob(std::move(job));
}

void MainWindow::OnPlanFinished() {
  // The plan is moved out while its job still exists. EndJob follows before the question is asked,
  // so that the import can then be started as a job of its own.
  ImportPlan plan = std::move(planJob_->Result());
  EndJob();
  if (plan.Cancelled) return;
  // Relies on folders_ still being set, as StartImport required before it let the plan begin.
  const ImportTarget target{archivePath_, fileName_, folders_->ImportDir};
  const ImportAnswer answer = AskToImport(hwnd_, say_, target, std::move(plan));
  if (!answer.Choice) {
    // No choice and no Problem ends the command silently; a Problem is told first. Either way
    // nothing is written.
    if (!answer.Problem.empty()) Tell(answer.Problem);
    return;
  }
  auto job = std::make_unique<ImportJob>(
      hwnd_, say_, ImportWork{archivePath_, target.ImportDir, answer.Choice->BackUpFirst, answer.Choice->Files});
  importJob_ = job.get();
  StartJob(std::move(job));
}

// Restore goes through a question first: AskBeforeRestore gives either the question to put to the
// user or the problem that ends the command. A backup starts without asking.
void MainWindow::StartBackup(BackupCommand command) {
  StopCensus();
  if (job_ || fileName_.empty()) return;
  if (command == BackupCommand::kRestore) {
    const RestoreQuestion question = AskBeforeRestore(say_, archivePath_);
    if (!question.Question) {
      Tell(question.Problem);
      return;
    }
    if (!Confirm(*question.Question)) return;
  }
  auto job = std::make_unique<BackupJob>(hwnd_, command, archivePath_);
  backupJob_ = job.get();
  StartJob(std::move(job));
}

// Result, folder and report are copied out before EndJob, because importJob_ must not be read
// after it. The archive is then read again whatever the outcome was.
void MainWindow::OnImportFinished() {
  auto result = std::make_shared<const ImportResult>(importJob_->Result());
  const std::wstring importDir = folders_ ? folders_->ImportDir : L"";
  const std::wstring report = ImportReport(say_, *result, archivePath_, fileName_, importDir);
  EndJob();
  ReopenArchive();
  // Keeps the data instead of a finished text, so the status can be worded again with other Words.
  // The result is shared, so copying the function does not copy it.
  lastOutcome_ = [result, path = archivePath_, name = fileName_, importDir](const Words& say) {
    const std::wstring text = ImportReport(say, *result, path, name, importDir);
    // The status takes the report's last line. "A\nB" gives "B"; in a report of one line rfind
    // returns npos, and npos + 1 wraps round to 0, which keeps the whole text.
    return text.substr(text.rfind(L'\n') + 1);
  };
  ShowStatus();
  ShowResultDialog(hwnd_, say_(L"Import", L"导入"), report);
}

// The job's values are copied before EndJob, as in OnImportFinished. A restore makes the list be
// read again even when it did not end in kDone; a backup leaves the list alone.
void MainWindow::OnBackupFinished() {
  const BackupCommand command = backupJob_->Command();
  const BackupFiles files = backupJob_->Files();
  const BackupOutcome outcome = backupJob_->Result();
  const bool restored = command == BackupCommand::kRestore;
  const std::wstring report = BackupReport(say_, command, files, outcome);
  EndJob();
  if (restored) ReopenArchive();
  lastOutcome_ = [command, files, outcome](const Words& say) {
    const std::wstring text = BackupReport(say, command, files, outcome);
    // Here the first line goes to the status, not the last. Without a line break find returns
    // npos, and substr then keeps the whole text.
    return text.substr(0, text.find(L'\n'));
  };
  ShowStatus();
  ShowResultDialog(hwnd_, restored ? say_(L"Restore", L"恢复") : say_(L"Back up", L"备份"), report);
}

// The order of the tests decides: edited entry files first, then a texture source, and whatever is
// neither is opened as an archive. The last two use the first path and ignore the rest.
void MainWindow::OnDropped(const std::vector<std::wstring>& paths) {
  if (paths.empty()) return;
  if (AreEntryFiles(paths)) {
    TakeEditedFiles(paths);
  } else if (IsTextureSource(paths)) {
    StartReplace(paths.front());
  } else {
    OpenArchive(paths.front());
  }
}

// Stops the census and then tells the user why the folder cannot be written, except when another
// job is running: that returns false without a message. After true, fileName_ and folders_ are
// both set.
bool MainWindow::MayWriteImportFolder(const std::wstring& withoutArchive) {
  StopCensus();
  if (job_) return false;  // the Import folder is the import's while it runs
  if (fileName_.empty()) {
    Tell(withoutArchive);
    return false;
  }
  if (!folders_) {
    Tell(DescribeMissingWorkspace(say_, fileName_));
    return false;
  }
  return true;
}

void MainWindow::TakeEditedFiles(const std::vector<std::wstring>& paths) {
  if (!MayWriteImportFolder(say_(L"Open an archive first: edited entry files go into its Import folder.",
                                 L"请先打开存档：修改过的条目文件会放入其 Import 目录。"))) {
    return;
  }
  const TakenFiles taken =
      TakeEntryFiles(paths, *folders_, say_, [this](const std::wstring& question) { return Confirm(question); });
  for (const std::int64_t entry : taken.Entries) {
    // Tested before the cast to 32 bits: 4294967296 would otherwise become 0 and mark the wrong
    // entry. An entry that has no row is passed over below.
    if (entry < 0 || entry > UINT32_MAX) continue;
    if (const std::optional<std::size_t> row = rows_.RowOf(static_cast<std::uint32_t>(entry))) {
      rows_.Notes(*row).WaitsForImport = true;
    }
  }
  list_.Redraw();
  // Count and folder are captured by value, so the line stays true when another archive is opened
  // later.
  lastOutcome_ = [count = taken.Entries.size(), importDir = folders_->ImportDir](const Words& say) {
    return say(L"{} put in {}.", L"已将 {} 个文件放入 {}。", {say.Counted(count, L"file", L"files"), importDir});
  };
  ShowStatus();
  if (!taken.Problems.empty()) Tell(Lines(taken.Problems));
}

void MainWindow::DiscardEdit() {
  StopCensus();
  if (job_ || !folders_) return;
  const std::optional<std::size_t> row = list_.FocusedRow();
  // The focused row is a place in the filtered and sorted list, so it is checked against shown_
  // and translated by it before it can name an entry.
  if (!row || *row >= shown_.Count()) return;
  const std::uint32_t entry = shown_.EntryAt(*row);
  const std::vector<std::wstring> files = EntryFilesOf(*folders_, entry);
  if (files.empty()) return;
  if (!Confirm(say_(L"Remove {} from {}? The edit of entry {} is lost.",
                    L"要删除 {}（位于 {}）吗？条目 {} 的修改将会丢失。",
                    {Lines(files), folders_->ImportDir, std::to_wstring(entry)}))) {
    return;
  }
  std::vector<std::wstring> problems;
  for (const std::wstring& file : files) {
    // A file that cannot be removed does not keep the others from being removed; the failures are
    // told together at the end.
    if (!platform::RemoveFile(file)) problems.push_back(say_(L"Cannot remove {}.", L"无法删除 {}。", {file}));
  }
  rows_.Notes(entry).WaitsForImport = !EntryFilesOf(*folders_, entry).empty();
  list_.Redraw();
  RefreshPreview();
  if (!problems.empty()) Tell(Lines(problems));
}

void MainWindow::ReopenArchive() {
  // The copy keeps the argument apart from archivePath_, whatever opening does to that member.
  const std::wstring path = archivePath_;
  OpenArchive(path);
}

}  // namespace ldporter::gui
