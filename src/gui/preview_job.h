// What the preview shows of one entry, made on a thread of its own: each texture's
// full-size level decoded and laid over a checkerboard (so that alpha shows), or, for an
// entry without textures, its first bytes. The window keeps the old preview until the
// new one is ready.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "front/texture_folder.h"
#include "platform/threads.h"
#include "texture/texture_format.h"

namespace ldporter::gui {

struct PreviewPicture {
  TextureKind Kind = TextureKind::kDxt5;
  std::uint32_t Width = 0;  // of the texture
  std::uint32_t Height = 0;
  std::uint32_t LevelCount = 0;
  std::uint32_t Shown = 0;        // the side of the square it is drawn in
  std::vector<std::uint8_t> Bgr;  // Shown × Shown pixels, bottom-up rows of 4 bytes (B, G, R, 0)
  // The part of the square the texture covers, from its top left corner.
  std::uint32_t CoveredWidth = 0;
  std::uint32_t CoveredHeight = 0;
  TextureFileName Name;  // as export names its DDS file
  bool Edited = false;   // of the edited file, not of the archive
};

struct Preview {
  std::uint32_t Entry = 0;
  bool Read = false;  // false: the entry could not be read or decoded
  std::uint64_t Length = 0;
  std::vector<PreviewPicture> Pictures;  // the archive's, then the edited file's
  std::wstring EditedFile;               // the file for the entry in Import/<name>/, if any
  bool EditedRead = false;
  std::vector<std::uint8_t> FirstBytes;  // of an entry without textures
};

// The side of the square each texture is fitted into, in pixels at 96 dpi: beside the
// list, and in the large view.
inline constexpr std::uint32_t kPreviewSide = 192;
inline constexpr std::uint32_t kLargeViewSide = 512;

class PreviewJob {
 public:
  // Posts kPreviewReady with the job's address as lParam when the preview is made, its
  // pictures `side` pixels square; with `editedFile`, its textures follow the archive's.
  PreviewJob(HWND window, std::wstring archivePath, std::uint32_t entry, std::wstring editedFile,
             std::uint32_t side = kPreviewSide);
  ~PreviewJob() = default;  // joins the thread
  PreviewJob(const PreviewJob&) = delete;
  PreviewJob& operator=(const PreviewJob&) = delete;

  // Once kPreviewReady has come.
  Preview& Result() { return preview_; }

 private:
  void Make();

  HWND window_;
  std::wstring archivePath_;
  std::uint32_t side_;
  Preview preview_;
  std::unique_ptr<platform::Thread> thread_;  // last: it goes first, and is joined
};

}  // namespace ldporter::gui
