// The one-line box above the list in which the user types what the list keeps.
#pragma once

#include <windows.h>

#include <string>

#include "gui/window_handle.h"

namespace ldporter::gui {

class FilterBox {
 public:
  // The parent hears of each change as WM_COMMAND EN_CHANGE from `id`.
  void Create(HWND parent, int id);
  HWND Handle() const { return window_.Get(); }

  std::wstring Text() const;
  // The grey hint shown while the box is empty.
  void SetHint(const std::wstring& hint);
  // Lays the box out along the top of `area`; returns the height it takes.
  int Place(const RECT& area);

 private:
  WindowHandle window_;
};

}  // namespace ldporter::gui
