/*
 * Small wrappers over Win32 calls: registering a window class, scaling lengths to the screen's
 * dpi, describing an uncompressed bitmap and asking for a file. They keep no state between calls.
 */
#include "gui/win32_helpers.h"

#include <commdlg.h>

#include <vector>

namespace ldporter::gui {

void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, int background, UINT style) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof(windowClass);
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
  // A system colour index must be passed plus one here, so that index 0 isn't taken for no brush.
  windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
  windowClass.lpszClassName = name;
  RegisterClassExW(&windowClass);
}

int Scaled(int pixels) {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  // MulDiv rounds to the nearest: 30 pixels become 45 at 144 dpi.
  return MulDiv(pixels, dpi, 96);
}

BITMAPINFO RgbBitmapInfo(int width, int height, WORD bitsPerPixel) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(info.bmiHeader);
  info.bmiHeader.biWidth = width;
  // A positive height means the rows run from the bottom up; a caller with top-down rows passes it
  // negative.
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = bitsPerPixel;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

std::wstring ChooseFileToOpen(HWND owner, const std::wstring& filter) {
  std::vector<wchar_t> path(32768, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof(dialog);
  dialog.hwndOwner = owner;
  // The dialog reads pairs of strings up to a double null. c_str() adds only one, so the filter
  // must itself end with a null.
  dialog.lpstrFilter = filter.c_str();
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
  // Cancelling and failing both give an empty path.
  return GetOpenFileNameW(&dialog) ? std::wstring(path.data()) : std::wstring();
}

}  // namespace ldporter::gui
