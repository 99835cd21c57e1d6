/*
 * Picks one of two templates by language and fills its "{}" places from left to right, with a few
 * sentences shared by the callers built on that.
 */
#include "front/words.h"

namespace ldporter {

std::wstring Words::operator()(std::wstring_view english, std::wstring_view chinese,
                               std::initializer_list<std::wstring_view> arguments) const {
  const std::wstring_view text = language_ == Language::kChinese ? chinese : english;
  std::wstring filled;
  filled.reserve(text.size());
  const std::wstring_view* argument = arguments.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // With no argument left, "{}" stays in the text as written; surplus arguments are dropped.
    // Inserted text is not searched again, so a path that holds "{}" comes through whole.
    if (text.compare(i, 2, L"{}") == 0 && argument != arguments.end()) {
      filled += *argument++;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

std::wstring Words::Counted(std::uint64_t count, std::wstring_view one, std::wstring_view many) const {
  std::wstring text = Number(count);
  // Chinese nouns do not change with number, so both forms are left out. In English 0 takes the
  // plural: "0 textures", "1 texture".
  if (language_ == Language::kChinese) return text;
  text += L' ';
  text += count == 1 ? one : many;
  return text;
}

std::wstring DescribeMissing(const Words& say, std::wstring_view path) {
  return say(L"{} does not exist.", L"{} 不存在。", {path});
}

std::wstring DescribeUnreadable(const Words& say, std::wstring_view path) {
  return say(L"Cannot read {}.", L"无法读取 {}。", {path});
}

std::wstring YesOrNo(const Words& say, bool yes) { return yes ? say(L"yes", L"是") : say(L"no", L"否"); }

}  // namespace ldporter
