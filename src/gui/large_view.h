// The large view: one texture of the preview in a window of its own, larger, over the
// checkerboard, its kind, size and levels in the title. Double-clicking a picture of the
// preview opens it; the next one replaces it.
#pragma once

#include <windows.h>

#include <string>

#include "front/words.h"
#include "gui/preview_job.h"
#include "gui/window_handle.h"

namespace ldporter::gui {

class LargeView {
 public:
  void Show(HWND owner, std::uint32_t entry, PreviewPicture picture, const Words& say);
  // The title in another language, when the view is open.
  void Reword(const Words& say);

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;  // destroyed with its owner, or when the user closes it
  std::uint32_t entry_ = 0;
  PreviewPicture picture_;
};

}  // namespace ldporter::gui
