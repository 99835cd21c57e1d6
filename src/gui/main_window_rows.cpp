// The main window's rows: the census that fills the textures column after an archive
// opens, and the filter and the sort order that choose and order what the list shows.
#include "gui/main_window.h"
#include "gui/verify_job.h"

namespace ldporter::gui {

void MainWindow::StartCensus() {
  if (job_ || rows_.Count() == 0) return;
  auto job = std::make_unique<VerifyJob>(hwnd_, archivePath_, rows_.Listing());
  censusJob_ = job.get();
  StartJob(std::move(job));
}

void MainWindow::StopCensus() {
  if (censusJob_ == nullptr) return;
  job_->Cancel();
  job_->Join();  // it stops before its next entry
  TakeCensus();
  EndJob();
}

void MainWindow::TakeCensus() {
  for (const CheckedEntry& checked : censusJob_->TakeNewlyChecked()) {
    if (const std::optional<std::size_t> row = rows_.RowOf(checked.Entry))
      rows_.Notes(*row).Textures = checked.Textures;
  }
  list_.Redraw();
}

void MainWindow::Rearrange() {
  shown_.Arrange(rows_, sort_, [this](std::uint32_t entry) { return rowFilter_.Keeps(rows_, entry); });
  list_.SetRowCount(shown_.Count());
  list_.ShowSortArrow(static_cast<int>(sort_.By), sort_.Ascending);
  ShowStatus();
}

void MainWindow::OnFilterChanged() {
  const std::optional<RowFilter> filter = ParseRowFilter(filter_.Text());
  filterUnderstood_ = filter.has_value();
  if (!filter) {
    ShowStatus();
    return;
  }
  rowFilter_ = *filter;
  Rearrange();
}

void MainWindow::OnColumnClicked(int column) {
  if (column < 0 || column >= static_cast<int>(Column::kCount)) return;
  // The same column again turns the order round.
  const auto by = static_cast<Column>(column);
  sort_.Ascending = by == sort_.By ? !sort_.Ascending : true;
  sort_.By = by;
  Rearrange();
}

}  // namespace ldporter::gui
