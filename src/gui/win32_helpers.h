// Small Win32 pieces that several windows use.
#pragma once

#include <windows.h>

#include <string>

namespace ldporter::gui {

// Registers a window class of this program: the arrow cursor, `background` a system
// colour (COLOR_WINDOW, say), `style` the class's (CS_DBLCLKS, say).
void RegisterWindowClass(const wchar_t* name, WNDPROC procedure, int background, UINT style = 0);

// Pixels at 96 dpi in the screen's own.
int Scaled(int pixels);

// The header of a bottom-up DIB of plain RGB pixels, `bitsPerPixel` 24 or 32.
BITMAPINFO RgbBitmapInfo(int width, int height, WORD bitsPerPixel);

// The common open dialog for an existing file; `filter` as OPENFILENAMEW takes it (pairs of
// texts, each ended by a NUL, then one more). Empty when the user cancels.
std::wstring ChooseFileToOpen(HWND owner, const std::wstring& filter);

}  // namespace ldporter::gui
