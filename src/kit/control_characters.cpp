/*
 * Rebuilds a text one character at a time, replacing the control characters by their codes.
 */
#include "kit/control_characters.h"

namespace ldporter::kit {
namespace {

bool IsControlCharacter(wchar_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::wstring EscapeControlCharacters(std::wstring_view text) {
  constexpr std::wstring_view kHexDigits = L"0123456789ABCDEF";
  std::wstring escaped;
  escaped.reserve(text.size());
  for (const wchar_t c : text) {
    if (!IsControlCharacter(c)) {
      escaped += c;
      continue;
    }
    escaped += L"\\x";
    // The highest control character is 0x9F, so two digits always suffice: 0x1B gives 1 from its
    // upper four bits and B from its lower four, written \x1B.
    escaped += kHexDigits[static_cast<std::size_t>((c >> 4) & 0xF)];
    escaped += kHexDigits[static_cast<std::size_t>(c & 0xF)];
  }
  return escaped;
}

}  // namespace ldporter::kit
