// The arguments and options that several ldkit commands take, described alike.
#pragma once

#include <string>

#include "front/words.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

// CLI11 speaks UTF-8.
std::string Utf8(std::wstring_view text);

// ARCHIVE: an archive number 1 to 5, or the path of a LINKDATA file.
void AddArchiveArgument(CLI::App& command, std::string& archive, const Words& say);

// --json: one JSON document on standard output instead of text.
void AddJsonFlag(CLI::App& command, bool& json, const Words& say);

}  // namespace ldporter::kit
