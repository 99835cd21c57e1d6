// The arguments and options that several ldkit commands take, described alike.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "front/words.h"
#include "kit/kit_command.h"

namespace CLI {
class App;
}

namespace ldporter::kit {

// CLI11 speaks UTF-8.
std::string Utf8(std::wstring_view text);

// ARCHIVE: an archive number 1 to 5, or the path of a LINKDATA file.
void AddArchiveArgument(CLI::App& command, std::string& archive, const Words& say);

// FIRST and LAST of a command that reads a range of entries, as given.
struct RangeArguments {
  std::optional<std::string> First;
  std::optional<std::string> Last;
};

struct EntryNumbers {
  std::uint32_t First = 0;
  std::uint32_t Last = 0;
};

// FIRST and LAST, `firstHelp` and `lastHelp` telling them, and --textures.
void AddRangeArguments(CLI::App& command, RangeArguments& range, const std::wstring& firstHelp,
                       const std::wstring& lastHelp, bool& textures, const std::wstring& texturesHelp);

// FIRST (default 0) and LAST (default the largest number, which the range is cut to), each
// a whole decimal number; nothing, with the problem told, otherwise.
std::optional<EntryNumbers> ReadRange(const RangeArguments& range, std::wstring_view command, KitContext& context);

// --json: one JSON document on standard output instead of text.
void AddJsonFlag(CLI::App& command, bool& json, const Words& say);

}  // namespace ldporter::kit
