#include "gui/export_job.h"

#include <functional>
#include <optional>
#include <utility>

#include "common/workspace.h"
#include "front/png_conversion.h"
#include "front/whole_files.h"
#include "gui/entry_runs.h"

namespace ldporter::gui {
namespace {

// Counts each entry file as it is written, with the bytes the archive stores for it
// (without `count`, the entry is counted later, once its pictures are made), and asks the
// export to stop when the window has cancelled it.
class ExportCounter final : public ExportReporter {
 public:
  ExportCounter(const ListedArchive& listing, ExportResult& result, std::function<void(std::uint64_t)> count,
                std::function<bool()> stop)
      : listing_(listing), result_(result), count_(std::move(count)), stop_(std::move(stop)) {}

  void EntryExported(std::uint32_t entry, const std::wstring&) override {
    ++result_.Exported;
    if (count_) count_(StoredSize(listing_, entry));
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
  std::optional<Words> pictureWords;
  if (work_.Pictures) pictureWords.emplace(*work_.Pictures);
  std::function<void(std::uint64_t)> count;
  if (!pictureWords) count = [this](std::uint64_t stored) { Count(1, stored); };
  ExportCounter counter(*listing_, result_, std::move(count), [this] { return Cancelled(); });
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
    if (pictureWords && !MakePictures(run.Begin, run.End, *pictureWords)) return;
  }
}

bool ExportJob::MakePictures(std::uint32_t begin, std::uint32_t end, const Words& say) {
  for (std::uint32_t entry = begin; entry < end; ++entry) {
    if (Cancelled()) {
      result_.Cancelled = true;
      return false;
    }
    // As ldkit png takes the entry's texture folder: every DDS file below it.
    const std::wstring folder = JoinPath(work_.Folders.TextureDir, std::to_wstring(entry));
    for (const std::wstring& dds : FilesBelow(folder, L".dds")) {
      result_.Pictures.push_back(ConvertToPng(dds, false, say));
    }
    Count(1, StoredSize(*listing_, entry));
  }
  return true;
}

}  // namespace ldporter::gui
