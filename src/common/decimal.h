// Decimal numbers in text: the prefix the C runtime's conversions read (leading white
// space, one optional sign, then decimal digits up to the first other character), and
// text that is a number and nothing else. Only ASCII counts, whatever the locale.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace ldporter {

inline bool IsAsciiWhiteSpace(wchar_t c) { return c == L' ' || (c >= L'\t' && c <= L'\r'); }

inline bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

struct DecimalPrefix {
  std::int64_t Value = 0;      // saturated at ±2^32, beyond every 32-bit value
  std::size_t DigitCount = 0;  // 0: no number, and Value is 0
  std::size_t End = 0;         // with digits: where the characters after them begin
};

inline constexpr std::int64_t kDecimalPrefixLimit = std::int64_t{1} << 32;

inline DecimalPrefix ReadDecimalPrefix(std::wstring_view text) {
  DecimalPrefix prefix;
  std::size_t i = 0;
  while (i < text.size() && IsAsciiWhiteSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
  std::int64_t magnitude = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i, ++prefix.DigitCount) {
    magnitude = std::min(magnitude * 10 + (text[i] - L'0'), kDecimalPrefixLimit);
  }
  if (prefix.DigitCount == 0) return prefix;  // a sign alone is no number and is not taken
  prefix.Value = negative ? -magnitude : magnitude;
  prefix.End = i;
  return prefix;
}

// A number as a user types one where only a number belongs (an entry number on ldkit's
// command line): decimal digits alone, no sign or white space, below 2^32; leading zeros
// are taken (00012 is 12).
inline std::optional<std::uint32_t> WholeDecimal(std::wstring_view text) {
  if (text.empty() || !std::all_of(text.begin(), text.end(), IsAsciiDigit)) return std::nullopt;
  const DecimalPrefix number = ReadDecimalPrefix(text);
  if (number.Value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  return static_cast<std::uint32_t>(number.Value);
}

// A number as this program writes one (the parts of a texture file's name): a whole
// decimal number with no leading zero but in "0".
inline std::optional<std::uint32_t> PlainDecimal(std::wstring_view text) {
  if (text.size() > 1 && text[0] == L'0') return std::nullopt;
  return WholeDecimal(text);
}

}  // namespace ldporter
