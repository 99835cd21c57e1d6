/*
 * Shows a text in a modal dialog built from a resource template. ShowResultDialog converts the
 * line ends, then passes both strings by address through the dialog's creation parameter to the
 * procedure, which fills the controls once.
 */
#include "gui/result_dialog.h"

#include "gui/resource_ids.h"

namespace ldporter::gui {
namespace {

// Holds references only: the strings must outlive the dialog, which they do because
// DialogBoxParamW returns only after it closes.
struct ResultText {
  const std::wstring& Title;
  const std::wstring& Text;
};

INT_PTR CALLBACK ResultProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const ResultText& result = *reinterpret_cast<const ResultText*>(lParam);
      SetWindowTextW(dialog, result.Title.c_str());
      SetDlgItemTextW(dialog, IDC_RESULT_TEXT, result.Text.c_str());
      SetFocus(GetDlgItem(dialog, IDOK));
      return FALSE;  // the focus is set
    }
    case WM_COMMAND:
      // IDCANCEL also comes from Esc and the close box, so those end the dialog as well.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
      }
      break;
    default: break;
  }
  return FALSE;
}

// An edit control wants Windows line ends.
std::wstring WithCarriageReturns(const std::wstring& text) {
  // Expects bare line feeds: "a\nb" becomes "a\r\nb".
  std::wstring lines;
  for (const wchar_t c : text) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

}  // namespace

void ShowResultDialog(HWND owner, const std::wstring& title, const std::wstring& text) {
  const std::wstring lines = WithCarriageReturns(text);
  const ResultText result{title, lines};
  DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDD_RESULT), owner, ResultProcedure,
                  reinterpret_cast<LPARAM>(&result));
}

}  // namespace ldporter::gui
