// What the window shows while a worker runs: what it does, a progress bar and Cancel.
// Hidden otherwise.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "gui/window_handle.h"

namespace ldporter::gui {

class ProgressPanel {
 public:
  void Create(HWND parent, int barId, int cancelId);

  void Show(const std::wstring& task, const std::wstring& cancelText);
  void Hide();
  bool Visible() const { return visible_; }
  // Done of total, the bar's range being 0 to 1000.
  void SetProgress(std::uint64_t done, std::uint64_t total, const std::wstring& text);

  // Lays the panel out along the bottom of `area`; returns the height it takes (0 hidden).
  int Place(const RECT& area);

 private:
  WindowHandle label_;
  WindowHandle bar_;
  WindowHandle cancel_;
  bool visible_ = false;
};

}  // namespace ldporter::gui
