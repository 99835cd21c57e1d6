// What ldkit says of a command line it cannot take, in the user's words: each kind of
// error of the command-line parser worded anew, a command that does not exist with the
// one that was likely meant, and where the help is.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "front/words.h"

namespace CLI {
class ParseError;
}

namespace ldporter::kit {

// The sentence for an error of the parser.
std::wstring DescribeParseError(const Words& say, const CLI::ParseError& error);

// Of `names`, the one closest to `typed` (fewest letters added, removed, changed or swapped
// round), when it is close enough to be what was meant.
std::optional<std::string> ClosestName(std::string_view typed, std::span<const std::string> names);

// "Unknown command `typed`", with the command likely meant.
std::wstring DescribeUnknownCommand(const Words& say, std::wstring_view typed,
                                    const std::optional<std::wstring>& meant);

// Where to read more: the help of `command`, or of ldkit itself when it is empty.
std::wstring HelpHint(const Words& say, std::wstring_view command);

}  // namespace ldporter::kit
