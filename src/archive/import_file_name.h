// Which entry a file of the import directory replaces: the one its name gives, as export
// names them (00012.data) or written any other way the number reads (12.data).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ldporter {

// The name without its extension, the extension being the part from the last "." on:
// 00012.data gives 00012, 12.5.data gives 12.5, a name without "." stays whole.
std::wstring_view BaseName(std::wstring_view fileName);

// The entry number of an import file: its base name read wholly as a decimal integer,
// white space around the number and one sign in front of it tolerated. Values beyond
// 32 bits saturate at ±2^32, so they lie outside every entry table. Nothing for a name
// that begins with "." (hidden) or whose base name holds anything else.
std::optional<std::int64_t> ImportEntryNumber(std::wstring_view fileName);

}  // namespace ldporter
