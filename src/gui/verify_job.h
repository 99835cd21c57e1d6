// Verify from the window: every entry decoded as ldkit verify --textures decodes it, in
// batches between which Cancel stops the work.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/listed_archive.h"
#include "archive/archive_verify.h"
#include "gui/work_job.h"

namespace ldporter::gui {

struct VerifyResult {
  bool Opened = false;  // false: Index says why the archive could not be read
  IndexFailure Index = IndexFailure::kOpenFailed;
  VerifyEnding Ending;
  std::uint32_t EntryCount = 0;  // as the header says
  std::uint32_t EntriesInFile = 0;
  std::vector<CheckedEntry> Checked;  // every entry checked, in order
  bool Cancelled = false;
};

class VerifyJob final : public WorkJob {
 public:
  VerifyJob(HWND window, std::wstring archivePath, std::shared_ptr<const ListedArchive> listing)
      : WorkJob(window), archivePath_(std::move(archivePath)), listing_(std::move(listing)) {}

  VerifyResult& Result() { return result_; }

 private:
  void Work() override;

  std::wstring archivePath_;
  std::shared_ptr<const ListedArchive> listing_;
  VerifyResult result_;
};

}  // namespace ldporter::gui
