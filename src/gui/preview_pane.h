// The preview beside the list: the selected entry's textures as pictures, with their kind,
// size and levels, or the first bytes of an entry without textures, in hex. An entry with
// an edited file shows the archive's textures and the edited file's side by side. A click
// chooses the picture that a replacement goes to (the first, until one is clicked).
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
  // A picture was right-clicked (it is chosen first): where, on the screen.
  std::function<void(std::size_t picture, POINT screen)> OnPictureMenu;

  void Create(HWND parent, int id);
  HWND Handle() const { return window_.Get(); }

  void Show(Preview preview, const Words& say);
  // The texts of the preview shown, in another language.
  void Reword(const Words& say);
  void Clear();

  // The picture at a point of the pane's client area.
  std::optional<std::size_t> PictureAt(POINT point) const;
  // The picture chosen, and the texture it shows; null without pictures.
  const PreviewPicture* Chosen() const;
  void Choose(std::size_t picture);
  std::uint32_t Entry() const { return preview_.Entry; }

 private:
  static LRESULT CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint(HDC dc, const RECT& area) const;
  void PaintHex(HDC dc, RECT area) const;
  // Where the pictures are drawn in `area`, the pane's client area: the grid, and its top
  // left corner.
  PictureGrid GridIn(const RECT& area, POINT& origin) const;
  // Where picture `index` is drawn in `area`: in the grid, or before and after.
  RECT PictureBounds(std::size_t index, const RECT& area) const;
  // An entry with an edited file, shown before and after.
  bool BeforeAndAfter() const;
  int BeforeAfterTop(const RECT& area) const;
  void RewordBeforeAfter(const Words& say);
  void PaintBeforeAfter(HDC dc, const RECT& area) const;
  void FrameChosen(HDC dc, const RECT& area) const;
  void OpenPictureMenu(POINT screen);  // (-1, -1): from the keyboard

  WindowHandle window_;
  Preview preview_;
  bool shown_ = false;
  std::wstring heading_;
  std::vector<std::wstring> captions_;
  std::wstring editedFileLine_;  // before and after: the file's line and the columns' titles
  std::wstring archiveTitle_;
  std::wstring editedTitle_;
  std::size_t chosen_ = 0;
};

}  // namespace ldporter::gui
