// A modal dialog (from the resources) that shows a long result: a title, lines of text
// that can be scrolled and copied, and OK.
#pragma once

#include <windows.h>

#include <string>

namespace ldporter::gui {

void ShowResultDialog(HWND owner, const std::wstring& title, const std::wstring& text);

}  // namespace ldporter::gui
