// The preview beside the list: the selected entry's textures as pictures, with their kind,
// size and levels, or the first bytes of an entry without textures, in hex.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "front/words.h"
#include "gui/picture_grid.h"
#include "gui/preview_job.h"
#include "gui/window_handle.h"

namespace ldporter::gui {

// A picture's kind, size and levels, as the preview writes them under it.
std::wstring PictureCaption(const PreviewPicture& picture, const Words& say);

class PreviewPane {
 public:
  // A picture was double-clicked: its index in the preview shown.
  std::function<void(std::size_t picture)> OnPictureOpened;

  void Create(HWND parent, int id);
  HWND Handle() const { return window_.Get(); }

  void Show(Preview preview, const Words& say);
  // The texts of the preview shown, in another language.
  void Reword(const Words& say);
  void Clear();

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& area) const;
  void PaintHex(HDC dc, RECT area) const;
  // Where the pictures are drawn in `area`, the pane's client area: the grid, and its top
  // left corner.
  PictureGrid GridIn(const RECT& area, POINT& origin) const;
  std::optional<std::size_t> PictureAt(POINT point) const;

  WindowHandle window_;
  Preview preview_;
  bool shown_ = false;
  std::wstring heading_;
  std::vector<std::wstring> captions_;
};

}  // namespace ldporter::gui
