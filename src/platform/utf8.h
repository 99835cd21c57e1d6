// UTF-8 for the POSIX side of the seam, where file names and arguments are bytes.
// Bytes that are not valid UTF-8 survive a round trip: each becomes one of the lone
// surrogates U+DC80 to U+DCFF and turns back into the same byte.
#pragma once

#include <string>
#include <string_view>

namespace ldporter::platform {

std::wstring DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::wstring_view text);

}  // namespace ldporter::platform
