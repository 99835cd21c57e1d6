#include "gui/export_job.h"

#include "gui/entry_batches.h"

namespace ldporter::gui {
namespace {

// Counts each entry file as it is written, with the bytes the archive stores for it.
class ExportCounter final : public ExportReporter {
 public:
  ExportCounter(const ListedArchive& listing, ExportResult& result, std::function<void(std::uint64_t)> count)
      : listing_(listing), result_(result), count_(std::move(count)) {}

  void EntryExported(std::uint32_t entry, const std::wstring&) override {
    ++result_.Exported;
    count_(entry < listing_.Entries.size() ? listing_.Entries[entry].StoredSize : 0);
  }
  void TextureFailed(TextureFailure) override { ++result_.TexturesFailed; }

 private:
  const ListedArchive& listing_;
  ExportResult& result_;
  std::function<void(std::uint64_t)> count_;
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
  ExportCounter counter(*listing_, result_, [this](std::uint64_t stored) { Count(1, stored); });
  for (const EntryRange& run : work_.Runs) {
    for (std::uint32_t begin = run.Begin; begin < run.End;) {
      if (Cancelled()) {
        result_.Cancelled = true;
        return;
      }
      const std::uint32_t end = BatchEnd(*listing_, begin, run.End);
      ExportRequest request{work_.ArchivePath, work_.Folders, begin, end - 1, work_.WithTextures};
      result_.Ending = RunExport(request, counter);
      if (result_.Ending.Why != ExportEnding::Reason::kFinished) return;
      begin = end;
    }
  }
}

}  // namespace ldporter::gui
