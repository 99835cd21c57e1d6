// The menu's texts are the ones users' guides and the tests name; read from the menu
// itself, as Windows shows it.
#include "gui/main_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/app_messages.h"

namespace ldporter::gui {
namespace {

// Reads by position because items that open a submenu have no command to be looked up by. The
// buffer starts zeroed, so a separator, or a position past the end, comes back as an empty text;
// anything over 255 characters would be cut.
std::wstring TextAt(HMENU menu, int position) {
  wchar_t text[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
  return text;
}

// Each item's text and command, a separator as an empty text.
using MenuItems = std::vector<std::pair<std::wstring, UINT>>;

// Goes through one level only. GetMenuItemID gives -1 for an item that opens a submenu, so a
// submenu's own items have to be read through GetSubMenu.
MenuItems Items(HMENU menu) {
  MenuItems items;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) items.emplace_back(TextAt(menu, i), GetMenuItemID(menu, i));
  return items;
}

TEST(MainMenuTest, EnglishTextsAreTheQuotedOnes) {
  const HMENU bar = MakeMainMenu(Words(Language::kEnglish), {});
  ASSERT_EQ(GetMenuItemCount(bar), 3);
  EXPECT_EQ(TextAt(bar, 0), L"&File");
  EXPECT_EQ(TextAt(bar, 1), L"&View");
  EXPECT_EQ(TextAt(bar, 2), L"&Tools");
  // The command GetMenuItemID reports for a separator, which has none of its own.
  const UINT separator = 0;
  EXPECT_EQ(Items(GetSubMenu(bar, 0)), (MenuItems{{L"&Open...\tCtrl+O", kCommandOpen},
                                                  {L"", separator},
                                                  {L"Export &selected\tCtrl+E", kCommandExportSelected},
                                                  {L"Export &all\tCtrl+Shift+E", kCommandExportAll},
                                                  {L"Export textures as &PNG", kCommandExportPictures},
                                                  {L"", separator},
                                                  {L"&Import...\tCtrl+I", kCommandImport},
                                                  {L"&Discard edit", kCommandDiscardEdit},
                                                  {L"&Back up", kCommandBackup},
                                                  {L"&Restore...", kCommandRestore},
                                                  {L"", separator},
                                                  {L"E&xit", kCommandExit}}));
  // Compared item by item, not through Items, because &Language opens a submenu and so has no
  // command to compare.
  const HMENU view = GetSubMenu(bar, 1);
  EXPECT_EQ(TextAt(view, 0), L"With &textures");
  EXPECT_EQ(GetMenuItemID(view, 0), kCommandWithTextures);
  EXPECT_EQ(TextAt(view, 1), L"&Language");
  // Each language is named in its own script, even in the English menu.
  EXPECT_EQ(Items(GetSubMenu(view, 1)), (MenuItems{{L"English", kCommandEnglish}, {L"中文", kCommandChinese}}));
  EXPECT_EQ(Items(GetSubMenu(bar, 2)), (MenuItems{{L"&Verify\tF5", kCommandVerify}}));
  // Destroys the submenus too. The bar is never attached to a window, so nothing else would free
  // it.
  DestroyMenu(bar);
}

TEST(MainMenuTest, ChecksWhatTheStateSays) {
  for (const bool withTextures : {true, false}) {
    for (const Language language : {Language::kEnglish, Language::kChinese}) {
      const HMENU bar = MakeMainMenu(Words(language), {withTextures, language, {}});
      // MF_BYCOMMAND also searches submenus, so asking the bar reaches the items under View and
      // Language. For a command it can't find, GetMenuState gives -1, which has the MF_CHECKED bit
      // set; the combinations that expect no check are what would catch a missing item.
      const auto checked = [bar](UINT command) { return (GetMenuState(bar, command, MF_BYCOMMAND) & MF_CHECKED) != 0; };
      EXPECT_EQ(checked(kCommandWithTextures), withTextures);
      EXPECT_EQ(checked(kCommandEnglish), language == Language::kEnglish);
      EXPECT_EQ(checked(kCommandChinese), language == Language::kChinese);
      DestroyMenu(bar);
    }
  }
}

TEST(MainMenuTest, ArchivesNearbyFollowOpenAndShowAnAmpersandAsItIs) {
  const HMENU bar =
      MakeMainMenu(Words(Language::kEnglish),
                   {true, Language::kEnglish, {L"C:\\A&B\\LINKDATA_A_ENG.BIN", L"D:\\LINKDATA_B_ENG.BIN"}});
  const HMENU file = GetSubMenu(bar, 0);
  // A single & in menu text marks the access key and is not drawn, while && draws one.
  // GetMenuStringW returns the raw text, so the folder A&B reads as A&&B here.
  EXPECT_EQ(TextAt(file, 1), L"C:\\A&&B\\LINKDATA_A_ENG.BIN");
  // Commands count up from kCommandPickFirst in the order of the paths, so the second path, at
  // position 2, has kCommandPickFirst + 1.
  EXPECT_EQ(GetMenuItemID(file, 1), static_cast<UINT>(kCommandPickFirst));
  EXPECT_EQ(TextAt(file, 2), L"D:\\LINKDATA_B_ENG.BIN");
  EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(kCommandPickFirst + 1));
  DestroyMenu(bar);
}

// The access letters F, O, P and V match the English menu's, set in parentheses after the Chinese
// words, and the shortcuts after the tab are unchanged.
TEST(MainMenuTest, ChineseMenuKeepsTheSameKeys) {
  const HMENU bar = MakeMainMenu(Words(Language::kChinese), {});
  EXPECT_EQ(TextAt(bar, 0), L"文件(&F)");
  EXPECT_EQ(TextAt(GetSubMenu(bar, 0), 0), L"打开(&O)...\tCtrl+O");
  EXPECT_EQ(TextAt(GetSubMenu(bar, 0), 4), L"将贴图导出为 PNG(&P)");
  EXPECT_EQ(TextAt(GetSubMenu(bar, 2), 0), L"校验(&V)\tF5");
  DestroyMenu(bar);
}

}  // namespace
}  // namespace ldporter::gui
