// Replace with picture, from the window: one texture of an entry replaced from a PNG or
// DDS file and the entry packed into Import/<name>/, as ldkit dds and ldkit pack make it,
// on the worker's thread (a large texture takes a while to encode). The entry packed is
// the edited file already there, so that earlier replacements stay, or else the archive's.
#pragma once

#include <string>

#include "common/workspace.h"
#include "front/texture_replacement.h"
#include "front/words.h"
#include "gui/work_job.h"

namespace ldporter::gui {

struct ReplaceWork {
  std::wstring ArchivePath;
  Workspace Folders;
  TextureToReplace Request;
  bool FromEditedFile = false;  // Request.ImportFile is there already, and is packed
};

class ReplaceJob final : public WorkJob {
 public:
  ReplaceJob(HWND window, const Words& say, ReplaceWork work) : WorkJob(window), say_(say), work_(std::move(work)) {}

  std::uint32_t Entry() const { return work_.Request.Entry; }
  const TextureReplaced& Result() const { return result_; }

 private:
  void Work() override;

  Words say_;
  ReplaceWork work_;
  TextureReplaced result_;
};

}  // namespace ldporter::gui
