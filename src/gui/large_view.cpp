/*
 * Keeps one window for an enlarged texture, made at the first Show and used again for the next
 * picture. Show stores the picture, fits the window to it and puts `this` in the window's user
 * data, from which Procedure finds the picture to paint. The object must therefore outlive the
 * window.
 */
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
  // The handle is not cleared when the user closes the window, so IsWindow tells whether it still
  // exists or has to be made again.
  if (window_ == nullptr || !IsWindow(window_)) {
    RegisterWindowClass(kClassName, Procedure, COLOR_WINDOW);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    window_ = CreateWindowExW(0, kClassName, L"", style, CW_USEDEFAULT, CW_USEDEFAULT, 0, 0, owner, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    if (window_ == nullptr) return;
  }
  // As large as the texture's part of the picture, with a margin.
  RECT frame{0, 0, static_cast<LONG>(picture_.CoveredWidth) + 2 * kMargin,
             static_cast<LONG>(picture_.CoveredHeight) + 2 * kMargin};
  // Grows the client rectangle by the title and borders. A covered part of 100 by 50 needs a
  // client area of 116 by 66; left and top become negative, so the size is taken from the
  // differences.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE)), FALSE, 0);
  SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Set only after creation: messages sent while the window is being made find no view and get the
  // default handling.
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
    const PreviewPicture& picture = view->picture_;
    // The picture is a square of this side, and the texture covers its top left part. With a side
    // of 512 and a covered height of 128, the copy starts 384 rows from the bottom.
    const auto side = static_cast<int>(picture.Shown);
    const auto width = static_cast<int>(picture.CoveredWidth);
    const auto height = static_cast<int>(picture.CoveredHeight);
    const BITMAPINFO info = RgbBitmapInfo(side, side, 32);
    // The rows are bottom-up: the covered top rows begin `side - height` rows from the bottom.
    StretchDIBits(dc, kMargin, kMargin, width, height, 0, side - height, width, height, picture.Bgr.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
    EndPaint(hwnd, &paint);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace ldporter::gui
