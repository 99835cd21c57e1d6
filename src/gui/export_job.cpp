#include "gui/export_job.h"

#include <functional>

#include "gui/entry_runs.h"

namespace ldporter::gui {
namespace {

// Counts each entry file as it is written, with the bytes the archive stores for it, and
// asks the export to stop when the window has cancelled it.
class ExportCounter final : public ExportReporter {
 public:
  ExportCounter(const ListedArchive& listing, ExportResult& result, std::function<void(std::uint64_t)> count,
                std::function<bool()> stop)
      : listing_(listing), result_(result), count_(std::move(count)), stop_(std::move(stop)) {}

  void EntryExported(std::uint32_t entry, const std::wstring&) override {
    ++result_.Exported;
    count_(entry < listing_.Entries.size() ? listing_.Entries[entry].StoredSize : 0);
  }
  void TextureFailed(TextureFailure) override { ++result_.TexturesFailed; }
  bool StopRequested() override { return stop_(); }

 private:
  const ListedArchive& listing_;
  ExportResult& result_;
  std::function<void(std::uint64_t)> count_;
  std::function<bool()> stop_;
};

}  // namespace

void ExportJob::Work() {
  std::uint64_t entries = 0;
  std::uint64_t bytes = 0;
  for (const EntryRange& run : work_.Runs) {
    entries += run.Size();
    bytes += StoredBytes(*listing_, run);
  }
  SetTotals(entries, bytes);
  ExportCounter counter(
      *listing_, result_, [this](std::uint64_t stored) { Count(1, stored); }, [this] { return Cancelled(); });
  // Each run is one export, which keeps the decoding ahead of the writing from its first
  // entry to its last; Cancel stops it between two entries.
  for (const EntryRange& run : work_.Runs) {
    ExportRequest request{work_.ArchivePath, work_.Folders, run.Begin, run.End - 1, work_.WithTextures};
    result_.Ending = RunExport(request, counter);
    if (result_.Ending.Why == ExportEnding::Reason::kStopped) {
      result_.Cancelled = true;  // told as a stop, with the files written before it
      result_.Ending = {};
    }
    if (result_.Ending.Why != ExportEnding::Reason::kFinished || result_.Cancelled) return;
  }
}

}  // namespace ldporter::gui
