// The status bar at the window's foot: a few parts of text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "gui/window_handle.h"

namespace ldporter::gui {

class StatusBar {
 public:
  void Create(HWND parent, int id);
  HWND Handle() const { return window_.Get(); }

  // One part for each text, the last taking the rest of the width.
  void SetTexts(const std::vector<std::wstring>& texts);
  // Follows the parent's new size; returns the bar's height.
  int Resize();

 private:
  void LayOutParts();

  WindowHandle window_;
  std::vector<std::wstring> texts_;
};

}  // namespace ldporter::gui
