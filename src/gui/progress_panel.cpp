/*
 * Drives a row of three child windows: a label, a bar and a button. Create comes first, because
 * the other methods send their messages to the windows it makes. Show and Hide switch the windows
 * together with a flag, and Place reads that flag to decide whether the row takes any height. The
 * owner therefore has to lay out again after either call.
 */
#include "gui/progress_panel.h"

#include <commctrl.h>

#include "gui/win32_helpers.h"

namespace ldporter::gui {
namespace {

// The bar keeps this fixed scale whatever the total, so 64-bit counts never have to fit the
// control's int range.
constexpr int kRange = 1000;

// Made without WS_VISIBLE and with no size: the window appears only after Show, and Place gives it
// its bounds. For a child window the menu parameter carries the control id.
HWND MakeChild(const wchar_t* className, DWORD style, HWND parent, int id) {
  return CreateWindowExW(0, className, L"", WS_CHILD | style, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

void ProgressPanel::Create(HWND parent, int barId, int cancelId) {
  label_ = WindowHandle(MakeChild(L"STATIC", SS_LEFTNOWORDWRAP, parent, 0));
  bar_ = WindowHandle(MakeChild(PROGRESS_CLASSW, 0, parent, barId));
  cancel_ = WindowHandle(MakeChild(L"BUTTON", BS_PUSHBUTTON | WS_TABSTOP, parent, cancelId));
  SendMessageW(bar_.Get(), PBM_SETRANGE32, 0, kRange);
  const auto font = reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT));
  SendMessageW(label_.Get(), WM_SETFONT, font, FALSE);
  SendMessageW(cancel_.Get(), WM_SETFONT, font, FALSE);
}

void ProgressPanel::Show(const std::wstring& task, const std::wstring& cancelText) {
  SetWindowTextW(label_.Get(), task.c_str());
  SetWindowTextW(cancel_.Get(), cancelText.c_str());
  SendMessageW(bar_.Get(), PBM_SETPOS, 0, 0);
  visible_ = true;
  for (HWND child : {label_.Get(), bar_.Get(), cancel_.Get()}) ShowWindow(child, SW_SHOW);
  // Hide leaves the enabled state alone, so a button disabled during an earlier task becomes
  // usable again here.
  EnableWindow(cancel_.Get(), TRUE);
}

void ProgressPanel::Hide() {
  visible_ = false;
  for (HWND child : {label_.Get(), bar_.Get(), cancel_.Get()}) ShowWindow(child, SW_HIDE);
}

void ProgressPanel::SetProgress(std::uint64_t done, std::uint64_t total, const std::wstring& text) {
  // A total of zero shows an empty bar instead of dividing by zero. Multiplying first keeps the
  // fraction: 3 of 8 gives 3000 / 8 = 375.
  const std::uint64_t position = total == 0 ? 0 : done * kRange / total;
  SendMessageW(bar_.Get(), PBM_SETPOS, static_cast<WPARAM>(position), 0);
  SetWindowTextW(label_.Get(), text.c_str());
}

int ProgressPanel::Place(const RECT& area) {
  if (!visible_) return 0;
  const int height = Scaled(30);
  const int margin = Scaled(4);
  const int buttonWidth = Scaled(90);
  const int labelWidth = Scaled(320);
  const int top = area.bottom - height;
  const int inner = height - 2 * margin;
  MoveWindow(label_.Get(), area.left + margin, top + margin + Scaled(3), labelWidth, inner, TRUE);
  // The bar takes what the label, the button and four margins leave. At 96 dpi in an area 800 wide
  // that is 800 - 320 - 90 - 16 = 374.
  MoveWindow(bar_.Get(), area.left + 2 * margin + labelWidth, top + margin,
             area.right - area.left - labelWidth - buttonWidth - 4 * margin, inner, TRUE);
  MoveWindow(cancel_.Get(), area.right - margin - buttonWidth, top + margin, buttonWidth, inner, TRUE);
  return height;
}

}  // namespace ldporter::gui
