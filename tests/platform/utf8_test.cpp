/*
 * Checks that wide text becomes UTF-8 of one to four bytes, and that bytes which are not valid
 * UTF-8 survive decoding and encoding unchanged.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace ldporter::platform {
namespace {

TEST(Utf8Test, EncodesEveryLength) {
  EXPECT_EQ(EncodeUtf8(L"A"), "A");
  EXPECT_EQ(EncodeUtf8(L"é"), "\xC3\xA9");
  EXPECT_EQ(EncodeUtf8(L"导"), "\xE5\xAF\xBC");
  EXPECT_EQ(EncodeUtf8(L"\U0001F600"), "\xF0\x9F\x98\x80");
  // ASCII first, then others and ASCII again.
  EXPECT_EQ(EncodeUtf8(L"id \u5bfc\u51fa ok"), "id \xE5\xAF\xBC\xE5\x87\xBA ok");
}

TEST(Utf8Test, InvalidBytesSurviveARoundTrip) {
  // Stray and cut-short sequences, an overlong form, an encoded surrogate and a value above
  // U+10FFFF.
  const char* samples[] = {"\xFF", "a\x80z", "\xC3", "\xE5\xAF", "\xC0\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80"};
  for (const char* sample : samples) {
    const std::wstring decoded = DecodeUtf8(sample);
    EXPECT_EQ(EncodeUtf8(decoded), sample);
  }
  // An invalid byte becomes 0xDC00 plus its value.
  EXPECT_EQ(DecodeUtf8("a\xFFz"), std::wstring(L"a\xDCFFz"));
}

TEST(Utf8Test, ValidTextDecodes) { EXPECT_EQ(DecodeUtf8("\xE5\xAF\xBC\xE5\x87\xBA"), L"导出"); }

}  // namespace
}  // namespace ldporter::platform
