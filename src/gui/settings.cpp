/*
 * Keeps the chosen language in an ini file through the Windows profile-string calls. Reading and
 * writing both get the path from SettingsPath; without one, reading gives nothing and saving does
 * nothing.
 */
#include <windows.h>

#include "gui/settings.h"

#include <shlobj.h>

#include <string>

namespace ldporter::gui {
namespace {

constexpr const wchar_t* kSection = L"window";
constexpr const wchar_t* kLanguageKey = L"language";

// The settings file's path, its folder made where missing; nothing without a profile.
std::optional<std::wstring> SettingsPath() {
  wchar_t appData[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, appData))) return std::nullopt;
  const std::wstring folder = std::wstring(appData) + L"\\LINKDATA Explorer";
  // The result is ignored because the call also fails when the folder already exists, the usual
  // case after the first run.
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder + L"\\settings.ini";
}

}  // namespace

std::optional<Language> SavedLanguage() {
  const std::optional<std::wstring> path = SettingsPath();
  if (!path) return std::nullopt;
  wchar_t value[16] = {};
  GetPrivateProfileStringW(kSection, kLanguageKey, L"", value, 16, path->c_str());
  const std::wstring text = value;
  // These codes must match the ones SaveLanguage writes; any other value counts as no choice made.
  if (text == L"zh") return Language::kChinese;
  if (text == L"en") return Language::kEnglish;
  return std::nullopt;
}

void SaveLanguage(Language language) {
  if (const std::optional<std::wstring> path = SettingsPath()) {
    WritePrivateProfileStringW(kSection, kLanguageKey, language == Language::kChinese ? L"zh" : L"en", path->c_str());
  }
}

}  // namespace ldporter::gui
