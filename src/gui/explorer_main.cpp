// The window's entry point: the process made DPI-aware where the system can, the common
// controls loaded, and the archive of the command line opened.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <optional>

#include "gui/main_menu.h"
#include "gui/main_window.h"
#include "gui/settings.h"
#include "platform/platform.h"

namespace {

// SetProcessDPIAware came with Vista: looked up, so that the program still starts on XP.
void BecomeDpiAware() {
  using SetAware = BOOL(WINAPI*)();
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return;
  const FARPROC found = GetProcAddress(user32, "SetProcessDPIAware");
  if (found != nullptr) reinterpret_cast<SetAware>(reinterpret_cast<void*>(found))();
}

ldporter::Language StartingLanguage() {
  if (const std::optional<ldporter::Language> saved = ldporter::gui::SavedLanguage()) return *saved;
  return ldporter::platform::UserLanguageIsChinese() ? ldporter::Language::kChinese : ldporter::Language::kEnglish;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show) {
  BecomeDpiAware();
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);

  ldporter::gui::MainWindow window(StartingLanguage());
  if (!window.Create()) return 1;
  // The window shows with the archive in it, or with what went wrong in front of it.
  int argumentCount = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &argumentCount);
  window.Show(show);
  if (arguments != nullptr) {
    if (argumentCount > 1) window.OpenArchive(arguments[1]);
    LocalFree(arguments);
  }

  const HACCEL shortcuts = ldporter::gui::MakeShortcuts();
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (TranslateAcceleratorW(window.Handle(), shortcuts, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  DestroyAcceleratorTable(shortcuts);
  return static_cast<int>(message.wParam);
}
