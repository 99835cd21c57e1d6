// Export from the window: each run of consecutive entries handed whole to the core's
// export, which Cancel stops between two entries; every file written is whole. Export as
// pictures also writes a PNG file beside each DDS file of the entries exported, as ldkit
// png writes it (a picture edited since it was made is kept).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "archive/entry_range.h"
#include "archive/export.h"
#include "front/conversion.h"
#include "front/words.h"
#include "gui/listed_archive.h"
#include "gui/work_job.h"

namespace ldporter::gui {

struct ExportWork {
  std::wstring ArchivePath;
  Workspace Folders;
  std::vector<EntryRange> Runs;  // ascending, apart
  bool WithTextures = true;
  // With a language: the PNG files too, each told in it.
  std::optional<Language> Pictures;
};

struct ExportResult {
  ExportEnding Ending;  // of the export that ended the work: kFinished when none failed
  std::uint64_t Exported = 0;
  std::uint64_t TexturesFailed = 0;
  bool Cancelled = false;            // stopped between two entries, everything asked for before written
  std::vector<Conversion> Pictures;  // each PNG file written, kept or not made, in entry order
};

class ExportJob final : public WorkJob {
 public:
  ExportJob(HWND window, ExportWork work, std::shared_ptr<const ListedArchive> listing)
      : WorkJob(window), work_(std::move(work)), listing_(std::move(listing)) {}

  const ExportResult& Result() const { return result_; }
  bool MakesPictures() const { return work_.Pictures.has_value(); }

 private:
  void Work() override;
  // The PNG files of entries [begin, end), each entry counted once its files are done;
  // false when Cancel stopped it.
  bool MakePictures(std::uint32_t begin, std::uint32_t end, const Words& say);

  ExportWork work_;
  std::shared_ptr<const ListedArchive> listing_;
  ExportResult result_;
};

}  // namespace ldporter::gui
