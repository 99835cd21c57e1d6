// The arguments and options that several ldkit commands take, described alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "kit/kit_words.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

// CLI11 speaks UTF-8.
std::string Utf8(std::wstring_view text);

// ARCHIVE: an archive number 1 to 5, or the path of a LINKDATA file.
void AddArchiveArgument(CLI::App& command, std::string& archive, const Words& say);

// An entry number as the user writes it: decimal digits only, below 2^32. (CLI11's own
// numbers would take "0x10" as 16 and "010" as 8.)
std::optional<std::uint32_t> WholeDecimal(std::string_view text);

// --json: one JSON document on standard output instead of text.
void AddJsonFlag(CLI::App& command, bool& json, const Words& say);

}  // namespace ldporter::kit
