// The main window's menu and its keyboard shortcuts, in the user's language.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "front/words.h"

namespace ldporter::gui {

struct MenuState {
  bool WithTextures = true;
  Language Language = Language::kEnglish;
  // LINKDATA files to pick from, shown under Open while no archive is open.
  std::vector<std::wstring> Nearby;
};

// A new menu bar; the window that gets it owns it.
HMENU MakeMainMenu(const Words& say, const MenuState& state);

// Ctrl+O, Ctrl+E, Ctrl+Shift+E, F5.
HACCEL MakeShortcuts();

}  // namespace ldporter::gui
