/*
 * Turns the filter text into a RowFilter and tests entries against it. The parser walks the text
 * from left to right, taking a separator, a known word or a number at each step, and refuses the
 * whole text at the first thing that is none of these. Ranges are kept half-open. An entry needs
 * to lie in just one of them, but must also meet each word given.
 */
#include "gui/row_filter.h"

#include <algorithm>
#include <cwctype>
#include <span>
#include <string>

namespace ldporter::gui {
namespace {

constexpr std::wstring_view kWithTextures[] = {L"with textures", L"有贴图"};
constexpr std::wstring_view kEdited[] = {L"edited", L"已编辑"};

bool IsSeparator(wchar_t c) { return c == L',' || c == L'，' || std::iswspace(static_cast<wint_t>(c)) != 0; }

// The word of `words` that `text` begins with, case aside; its length, 0 when none.
std::size_t WordAtStart(std::wstring_view text, std::span<const std::wstring_view> words) {
  for (const std::wstring_view word : words) {
    if (text.size() < word.size()) continue;
    // Compares as many characters as the word has; the size check above keeps that inside the
    // text.
    const bool same = std::equal(word.begin(), word.end(), text.begin(), [](wchar_t a, wchar_t b) {
      return std::towlower(static_cast<wint_t>(a)) == std::towlower(static_cast<wint_t>(b));
    });
    // The word must end at a separator or at the end of the text, so "editedx" doesn't count as
    // "edited".
    const bool whole = text.size() == word.size() || IsSeparator(text[word.size()]);
    if (same && whole) return word.size();
  }
  return 0;
}

// A decimal entry number at the start of `text`; its digits counted in `used`.
std::optional<std::uint32_t> NumberAtStart(std::wstring_view text, std::size_t& used) {
  std::uint64_t value = 0;
  used = 0;
  while (used < text.size() && text[used] >= L'0' && text[used] <= L'9') {
    value = value * 10 + static_cast<std::uint64_t>(text[used] - L'0');
    // Checked at each digit, so the value is at most 0xFFFFFFFF before the next multiplication and
    // can't overflow 64 bits however long the number is.
    if (value > 0xFFFFFFFFU) return std::nullopt;
    ++used;
  }
  if (used == 0) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

}  // namespace

bool RowFilter::Keeps(const ArchiveRows& rows, std::uint32_t entry) const {
  if (!Ranges.empty() && std::none_of(Ranges.begin(), Ranges.end(), [entry](const EntryRange& range) {
        return entry >= range.Begin && entry < range.End;
      })) {
    return false;
  }
  const EntryNotes& notes = rows.Notes(entry);
  // An entry whose textures were never counted is dropped just like one counted with none.
  if (WithTextures && !(notes.Textures && TextureCount(*notes.Textures) > 0)) return false;
  return !Edited || notes.WaitsForImport;
}

std::optional<RowFilter> ParseRowFilter(std::wstring_view text) {
  RowFilter filter;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::wstring_view rest = text.substr(at);
    if (IsSeparator(rest[0])) {
      ++at;
    } else if (const std::size_t word = WordAtStart(rest, kWithTextures)) {
      filter.WithTextures = true;
      at += word;
    } else if (const std::size_t edited = WordAtStart(rest, kEdited)) {
      filter.Edited = true;
      at += edited;
    } else {
      std::size_t used = 0;
      const std::optional<std::uint32_t> first = NumberAtStart(rest, used);
      if (!first) return std::nullopt;
      std::uint32_t last = *first;
      // The dash must touch both numbers. For "10-20", used is 2 and more is 2, so 5 characters
      // are consumed and the range stored is 10 up to but not including 21. "10-" and "20-10" are
      // refused.
      if (used < rest.size() && rest[used] == L'-') {
        std::size_t more = 0;
        const std::optional<std::uint32_t> end = NumberAtStart(rest.substr(used + 1), more);
        if (!end || *end < *first) return std::nullopt;
        last = *end;
        used += 1 + more;
      }
      // Refuses a number that runs into other text, such as "12abc".
      if (used < rest.size() && !IsSeparator(rest[used])) return std::nullopt;
      // An entry number is below 0xFFFFFFFF: the range's end fits.
      filter.Ranges.push_back({*first, last == 0xFFFFFFFFU ? last : last + 1});
      at += used;
    }
  }
  return filter;
}

}  // namespace ldporter::gui
