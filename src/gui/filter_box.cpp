/*
 * Wraps a single-line Win32 edit control that is created without a size; the parent's layout gives
 * it a place through Place and takes the returned height off the area left for the list.
 */
#include "gui/filter_box.h"

#include <commctrl.h>

#include "gui/win32_helpers.h"

namespace ldporter::gui {

void FilterBox::Create(HWND parent, int id) {
  window_ = WindowHandle(
      CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0, 0, 0,
                      parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr));
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

std::wstring FilterBox::Text() const {
  // One character more than the text, as room for the null that GetWindowTextW writes; the resize
  // below then cuts to what was copied, so an empty box gives an empty string.
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

void FilterBox::SetHint(const std::wstring& hint) {
  SendMessageW(Handle(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(hint.c_str()));
  InvalidateRect(Handle(), nullptr, TRUE);  // an empty box shows the new hint at once
}

int FilterBox::Place(const RECT& area) {
  const int height = Scaled(22);
  MoveWindow(Handle(), area.left, area.top, area.right - area.left, height, TRUE);
  return height;
}

}  // namespace ldporter::gui
