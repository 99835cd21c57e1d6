#include "gui/large_view.h"

#include "gui/preview_pane.h"
#include "gui/win32_helpers.h"

namespace ldporter::gui {
namespace {

constexpr const wchar_t* kClassName = L"LdExplorerLarge";
constexpr int kMargin = 8;

}  // namespace

void LargeView::Show(HWND owner, std::uint32_t entry, PreviewPicture picture, const Words& say) {
  entry_ = entry;
  picture_ = std::move(picture);
  if (window_ == nullptr || !IsWindow(window_)) {
    RegisterWindowClass(kClassName, Procedure, COLOR_WINDOW);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, static_cast<LONG>(picture_.Shown) + 2 * kMargin, static_cast<LONG>(picture_.Shown) + 2 * kMargin};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    window_ = CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                              frame.bottom - frame.top, owner, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) return;
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  Reword(say);
  InvalidateRect(window_, nullptr, TRUE);
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
}

void LargeView::Reword(const Words& say) {
  if (window_ == nullptr || !IsWindow(window_)) return;
  const std::wstring title =
      say(L"Entry {}: {}", L"条目 {}：{}", {std::to_wstring(entry_), PictureCaption(picture_, say)});
  SetWindowTextW(window_, title.c_str());
}

LRESULT CALLBACK LargeView::Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto* view = reinterpret_cast<const LargeView*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (message == WM_PAINT && view != nullptr) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd, &paint);
    const auto side = static_cast<int>(view->picture_.Shown);
    const BITMAPINFO info = RgbBitmapInfo(side, side, 32);
    StretchDIBits(dc, kMargin, kMargin, side, side, 0, 0, side, side, view->picture_.Bgr.data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace ldporter::gui
