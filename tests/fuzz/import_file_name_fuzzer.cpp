// The names import finds in its directory, as the directory search on this system yields
// them (bytes taken as UTF-8): the name survives the trip back to the file it names, and
// ImportEntryNumber agrees with the rule written out plainly below.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "archive/import_file_name.h"
#include "fuzz/fuzz_check.h"
#include "platform/utf8.h"

namespace {

using ldporter::fuzz::Check;

bool IsSpace(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\n' || c == L'\v' || c == L'\f' || c == L'\r'; }

// The base name (up to the last "."), trimmed of white space, must be an optional sign and
// one or more digits; the value saturates at ±2^32. Hidden names (".x") name no entry.
std::optional<std::int64_t> ExpectedEntryNumber(std::wstring_view name) {
  if (!name.empty() && name.front() == L'.') return std::nullopt;
  std::wstring_view number = name.substr(0, std::min(name.size(), name.rfind(L'.')));
  while (!number.empty() && IsSpace(number.front())) number.remove_prefix(1);
  while (!number.empty() && IsSpace(number.back())) number.remove_suffix(1);
  const bool negative = number.starts_with(L'-');
  if (negative || number.starts_with(L'+')) number.remove_prefix(1);
  if (number.empty() || !std::all_of(number.begin(), number.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; })) {
    return std::nullopt;
  }
  constexpr std::int64_t kLimit = std::int64_t{1} << 32;
  std::int64_t value = 0;
  for (const wchar_t digit : number) value = std::min(kLimit, value * 10 + (digit - L'0'));
  return negative ? -value : value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::wstring name = ldporter::platform::DecodeUtf8(bytes);
  Check(ldporter::platform::EncodeUtf8(name) == bytes, "a found name opens the file it came from");

  const std::wstring_view base = ldporter::BaseName(name);
  const std::wstring_view extension = std::wstring_view(name).substr(base.size());
  Check(name.starts_with(base), "the base name begins the name");
  Check(extension.empty() ? name.find(L'.') == std::wstring::npos
                          : extension.front() == L'.' && extension.find(L'.', 1) == std::wstring_view::npos,
        "the extension is the part from the last \".\" on");
  Check(ldporter::ImportEntryNumber(name) == ExpectedEntryNumber(name), "the entry number follows the name rule");
  return 0;
}
