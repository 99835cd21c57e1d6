// Text that reaches a terminal shows the control characters of names instead of obeying
// them: a file name cannot move the cursor, clear the screen or start a line of its own.
#pragma once

#include <string>
#include <string_view>

namespace ldporter::kit {

// `text` with each control character (U+0000 to U+001F, U+007F to U+009F) written as
// \xHH, its code in two upper-case hexadecimal digits; every other character as it is.
std::wstring EscapeControlCharacters(std::wstring_view text);

}  // namespace ldporter::kit
