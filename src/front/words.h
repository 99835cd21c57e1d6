// The front ends speak the user's language: Chinese where the user reads it, English
// otherwise. Every text is written in both, side by side, where it is used.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ldporter {

enum class Language { kEnglish, kChinese };

class Words {
 public:
  explicit Words(Language language) : language_(language) {}

  Language Spoken() const { return language_; }

  // The text in the user's language, each "{}" in it replaced by the next argument.
  std::wstring operator()(std::wstring_view english, std::wstring_view chinese,
                          std::initializer_list<std::wstring_view> arguments = {}) const;

  // A count for a sentence: in English with its noun, which agrees with it ("1 file",
  // "2 files"); in Chinese the number alone, the sentence carrying its own measure word.
  std::wstring Counted(std::uint64_t count, std::wstring_view one, std::wstring_view many) const;

 private:
  Language language_;
};

// A number in a message: its decimal digits, as every front end writes counts, sizes and
// entry numbers.
inline std::wstring Number(std::uint64_t value) { return std::to_wstring(value); }

// Sentences and words that many messages share.
std::wstring DescribeMissing(const Words& say, std::wstring_view path);     // "{} does not exist."
std::wstring DescribeUnreadable(const Words& say, std::wstring_view path);  // "Cannot read {}."
std::wstring YesOrNo(const Words& say, bool yes);

}  // namespace ldporter
