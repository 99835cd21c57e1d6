/*
 * Wraps the common status bar control. SetTexts stores the texts, divides the bar into as many
 * parts and then fills them; the parts have to exist before their texts are set.
 */
#include "gui/status_bar.h"

#include <commctrl.h>

#include "gui/win32_helpers.h"

namespace ldporter::gui {
namespace {

constexpr int kPartWidth = 190;  // each part but the last, in pixels at 96 dpi

}  // namespace

void StatusBar::Create(HWND parent, int id) {
  window_ = WindowHandle(CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE | SBARS_SIZEGRIP, 0, 0, 0, 0,
                                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                         GetModuleHandleW(nullptr), nullptr));
}

void StatusBar::SetTexts(const std::vector<std::wstring>& texts) {
  texts_ = texts;
  LayOutParts();
  for (std::size_t i = 0; i < texts_.size(); ++i) {
    SendMessageW(Handle(), SB_SETTEXTW, i, reinterpret_cast<LPARAM>(texts_[i].c_str()));
  }
}

void StatusBar::LayOutParts() {
  std::vector<int> rights;
  // Each part is given by its right edge: three texts at 96 dpi give 190, 380 and -1, where -1
  // means the bar's end. Adding to i, not subtracting from the size, keeps an empty list from
  // wrapping around.
  for (std::size_t i = 0; i + 1 < texts_.size(); ++i) {
    rights.push_back(Scaled(kPartWidth) * static_cast<int>(i + 1));
  }
  rights.push_back(-1);
  SendMessageW(Handle(), SB_SETPARTS, rights.size(), reinterpret_cast<LPARAM>(rights.data()));
}

int StatusBar::Resize() {
  // The control works out its own place from the parent when it gets this message, so the zeros
  // don't matter.
  SendMessageW(Handle(), WM_SIZE, 0, 0);
  RECT bounds{};
  GetWindowRect(Handle(), &bounds);
  return bounds.bottom - bounds.top;
}

}  // namespace ldporter::gui
