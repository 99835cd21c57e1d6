// The little the window remembers between runs (the language chosen), in a settings file
// in the user's profile: %APPDATA%\LINKDATA Explorer\settings.ini.
#pragma once

#include <optional>

#include "front/words.h"

namespace ldporter::gui {

// The language chosen in an earlier run, if one was.
std::optional<Language> SavedLanguage();

void SaveLanguage(Language language);

}  // namespace ldporter::gui
