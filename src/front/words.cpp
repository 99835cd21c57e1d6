#include "front/words.h"

namespace ldporter {

std::wstring Words::operator()(std::wstring_view english, std::wstring_view chinese,
                               std::initializer_list<std::wstring_view> arguments) const {
  const std::wstring_view text = language_ == Language::kChinese ? chinese : english;
  std::wstring filled;
  filled.reserve(text.size());
  const std::wstring_view* argument = arguments.begin();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, L"{}") == 0 && argument != arguments.end()) {
      filled += *argument++;
      ++i;
    } else {
      filled += text[i];
    }
  }
  return filled;
}

}  // namespace ldporter
