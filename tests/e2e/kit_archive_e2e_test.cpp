// The ARCHIVE argument of ldkit's commands end to end: an archive that cannot be read
// makes every command that reads one say why, on standard error, in the user's language,
// and end with status 2 and nothing on standard output (no JSON document either); the
// path, whatever its characters, comes back whole.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "e2e/kit_fixture.h"
#include "platform/utf8.h"
#include "support/case_name.h"

namespace ldporter::testing {
namespace {

struct UnreadableCase : NamedCase<UnreadableCase> {
  std::optional<Bytes> Archive;  // none: there is no archive file
  std::wstring English;
  std::wstring Chinese;
};

const UnreadableCase kUnreadable[] = {
    {{"Missing"}, std::nullopt, L"LINKDATA_A_ENG.BIN does not exist.", L"LINKDATA_A_ENG.BIN 不存在。"},
    {{"WrongMagic"},
     Bytes(4096, 0x11),
     L"LINKDATA_A_ENG.BIN is not a LINKDATA archive.",
     L"LINKDATA_A_ENG.BIN 不是 LINKDATA 文件。"},
};

class KitUnreadableArchiveTest : public KitTest,
                                 public ::testing::WithParamInterface<std::tuple<const wchar_t*, UnreadableCase>> {};

TEST_P(KitUnreadableArchiveTest, CommandSaysWhyAndEndsWithStatusTwo) {
  const auto& [command, c] = GetParam();
  if (c.Archive) WriteArchive(*c.Archive);
  const RunOutcome english = Kit({command, L"3"});
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines({c.English}));
  const RunOutcome chinese = Kit({command, L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Output, "");
  EXPECT_EQ(chinese.Errors, Lines({c.Chinese}));
}

std::string CaseOf(const ::testing::TestParamInfo<std::tuple<const wchar_t*, UnreadableCase>>& info) {
  const std::wstring command = std::get<0>(info.param);
  return std::string(command.begin(), command.end()) + "_" + std::get<1>(info.param).Name;
}

INSTANTIATE_TEST_SUITE_P(Archives, KitUnreadableArchiveTest,
                         ::testing::Combine(::testing::Values(L"list", L"verify"), ::testing::ValuesIn(kUnreadable)),
                         CaseOf);

// A name that the user's code page cannot hold reaches a redirected reader whole, in UTF-8:
// Chinese on an English Windows, Korean on a Chinese one (natively the locale is UTF-8). A
// name the code page holds stays in it.
struct CodePageCase : NamedCase<CodePageCase> {
  const char* Language;  // LANG, which under wine sets the code page: 1252 or 936
  std::wstring Archive;
  std::wstring Problem;
  bool Utf8;  // on every build; otherwise as the tests' other text
};

const CodePageCase kCodePageCases[] = {
    {{"ChineseNameInEnglish"}, "en_US.UTF-8", L"中文.BIN", L"中文.BIN does not exist.", true},
    {{"KoreanNameInChinese"}, "zh_CN.UTF-8", L"한국어.BIN", L"한국어.BIN 不存在。", true},
    {{"ChineseNameInChinese"}, "zh_CN.UTF-8", L"中文.BIN", L"中文.BIN 不存在。", false},
};

class KitCodePageTest : public KitTest, public ::testing::WithParamInterface<CodePageCase> {};

TEST_P(KitCodePageTest, RedirectedTextKeepsEveryCharacter) {
  const CodePageCase& c = GetParam();
  Launch launch;
  launch.Language = c.Language;
  const RunOutcome outcome = RunProgram({L"list", c.Archive}, Folder(), launch);
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors, c.Utf8 ? platform::EncodeUtf8(c.Problem + L"\n") : Lines({c.Problem}));
}

INSTANTIATE_TEST_SUITE_P(Names, KitCodePageTest, ::testing::ValuesIn(kCodePageCases), CaseName());

}  // namespace
}  // namespace ldporter::testing
