// Export from the window: each run of consecutive entries handed whole to the core's
// export, which Cancel stops between two entries; every file written is whole.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "archive/entry_range.h"
#include "archive/export.h"
#include "gui/listed_archive.h"
#include "gui/work_job.h"

namespace ldporter::gui {

struct ExportWork {
  std::wstring ArchivePath;
  Workspace Folders;
  std::vector<EntryRange> Runs;  // ascending, apart
  bool WithTextures = true;
};

struct ExportResult {
  ExportEnding Ending;  // of the export that ended the work: kFinished when none failed
  std::uint64_t Exported = 0;
  std::uint64_t TexturesFailed = 0;
  bool Cancelled = false;  // stopped between two entries, everything asked for before written
};

class ExportJob final : public WorkJob {
 public:
  ExportJob(HWND window, ExportWork work, std::shared_ptr<const ListedArchive> listing)
      : WorkJob(window), work_(std::move(work)), listing_(std::move(listing)) {}

  const ExportResult& Result() const { return result_; }

 private:
  void Work() override;

  ExportWork work_;
  std::shared_ptr<const ListedArchive> listing_;
  ExportResult result_;
};

}  // namespace ldporter::gui
