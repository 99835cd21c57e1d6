/*
 * Builds a complete menu bar for one language and state; the main window asks for a new one
 * whenever it shows its state and destroys the old. Submenus belong to the menu they are attached
 * to, so destroying the bar frees them all. The key names after a tab are only text: the table
 * from MakeShortcuts makes the keys work, with the same command numbers.
 */
#include "gui/main_menu.h"

#include <string>

#include "gui/app_messages.h"

namespace ldporter::gui {
namespace {

void AddItem(HMENU menu, WORD command, const std::wstring& text, bool checked = false) {
  AppendMenuW(menu, static_cast<UINT>(MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED)), command, text.c_str());
}

void AddSubmenu(HMENU menu, HMENU submenu, const std::wstring& text) {
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(submenu), text.c_str());
}

}  // namespace

HMENU MakeMainMenu(const Words& say, const MenuState& state) {
  const HMENU file = CreatePopupMenu();
  AddItem(file, kCommandOpen, say(L"&Open...", L"打开(&O)...") + L"\tCtrl+O");
  // Stops at the end of the list or of the command range, whichever comes first. The window turns
  // a command back into an index by subtracting kCommandPickFirst, so the order here must be that
  // of its own list.
  for (std::size_t i = 0; i < state.Nearby.size() && kCommandPickFirst + i <= kCommandPickLast; ++i) {
    std::wstring label;  // a path's "&" is no shortcut key
    // "R&D" becomes "R&&D", which the menu draws as "R&D".
    for (const wchar_t c : state.Nearby[i]) label += c == L'&' ? std::wstring(L"&&") : std::wstring(1, c);
    AddItem(file, static_cast<WORD>(kCommandPickFirst + i), label);
  }
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AddItem(file, kCommandExportSelected, say(L"Export &selected", L"导出所选(&S)") + L"\tCtrl+E");
  AddItem(file, kCommandExportAll, say(L"Export &all", L"全部导出(&A)") + L"\tCtrl+Shift+E");
  AddItem(file, kCommandExportPictures, say(L"Export textures as &PNG", L"将贴图导出为 PNG(&P)"));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AddItem(file, kCommandImport, say(L"&Import...", L"导入(&I)...") + L"\tCtrl+I");
  AddItem(file, kCommandDiscardEdit, say(L"&Discard edit", L"放弃修改(&D)"));
  AddItem(file, kCommandBackup, say(L"&Back up", L"备份(&B)"));
  AddItem(file, kCommandRestore, say(L"&Restore...", L"恢复(&R)..."));
  AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
  AddItem(file, kCommandExit, say(L"E&xit", L"退出(&X)"));

  const HMENU language = CreatePopupMenu();
  // Each language is named in itself, so it can be found whatever language the menu is in.
  AddItem(language, kCommandEnglish, L"English", state.Language == Language::kEnglish);
  AddItem(language, kCommandChinese, L"中文", state.Language == Language::kChinese);
  const HMENU view = CreatePopupMenu();
  AddItem(view, kCommandWithTextures, say(L"With &textures", L"包含贴图(&T)"), state.WithTextures);
  AddSubmenu(view, language, say(L"&Language", L"语言(&L)"));

  const HMENU tools = CreatePopupMenu();
  AddItem(tools, kCommandVerify, say(L"&Verify", L"校验(&V)") + L"\tF5");

  const HMENU bar = CreateMenu();
  AddSubmenu(bar, file, say(L"&File", L"文件(&F)"));
  AddSubmenu(bar, view, say(L"&View", L"视图(&V)"));
  AddSubmenu(bar, tools, say(L"&Tools", L"工具(&T)"));
  return bar;
}

HACCEL MakeShortcuts() {
  // With FVIRTKEY the letters are virtual key codes, which equal the capital letters, so Caps Lock
  // makes no difference. Shift must match exactly, which keeps Ctrl+E and Ctrl+Shift+E apart.
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'O', kCommandOpen},
      {FVIRTKEY | FCONTROL, 'E', kCommandExportSelected},
      {FVIRTKEY | FCONTROL | FSHIFT, 'E', kCommandExportAll},
      {FVIRTKEY, VK_F5, kCommandVerify},
      {FVIRTKEY | FCONTROL, 'I', kCommandImport},
  };
  return CreateAcceleratorTableW(keys, static_cast<int>(sizeof(keys) / sizeof(keys[0])));
}

}  // namespace ldporter::gui
