// ldkit's --lang end to end: on the program and on every command, before or after its
// arguments, it overrides the user's language; a language it does not speak is a usage
// error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/kit_fixture.h"
#include "support/sample_archive.h"

namespace ldporter::testing {
namespace {

class KitLanguageTest : public KitTest {};

TEST_F(KitLanguageTest, LangOverridesTheUsersLanguage) {
  WriteArchive(SampleArchive().Build());
  const std::string chinese = Lines({L"LINKDATA_A_ENG.BIN：范围内没有条目，未导出任何内容。"});
  const std::string english = Lines({L"LINKDATA_A_ENG.BIN: no entry in the range; nothing was exported."});
  EXPECT_EQ(Kit({L"export", L"3", L"20", L"--lang=en"}, KitLanguage::kChinese).Output, english);
  EXPECT_EQ(Kit({L"--lang", L"en", L"export", L"3", L"20"}, KitLanguage::kChinese).Output, english);
  // Under wine an English user's redirected output has a code page without Chinese, where
  // the console writer puts question marks: the words are Chinese all the same.
  const KitLanguage readable = TheProgram().UnderWine() ? KitLanguage::kChinese : KitLanguage::kEnglish;
  EXPECT_EQ(Kit({L"export", L"3", L"20", L"--lang", L"zh"}, readable).Output, chinese);
  EXPECT_EQ(Kit({L"--lang=zh", L"export", L"3", L"20"}, readable).Output, chinese);
  EXPECT_NE(Kit({L"export", L"3", L"20", L"--lang", L"zh"}).Output, english);
  EXPECT_NE(Kit({L"--lang", L"zh", L"--help"}, readable).Output.find(TheProgram().ConsoleBytes(L"用法")),
            std::string::npos);
  // Every command takes it.
  for (const wchar_t* command :
       {L"list", L"verify", L"plan", L"backup", L"restore", L"png", L"dds", L"pack", L"export", L"import"}) {
    const RunOutcome help = Kit({command, L"--help", L"--lang", L"zh"});
    EXPECT_EQ(help.ExitStatus, 0) << TheProgram().ConsoleBytes(command);
    EXPECT_NE(help.Output.find("--lang"), std::string::npos) << help.Output;
  }
  const RunOutcome unknown = Kit({L"export", L"3", L"--lang", L"fr"});
  EXPECT_EQ(unknown.ExitStatus, 2);
  EXPECT_EQ(unknown.Output, "");
}

}  // namespace
}  // namespace ldporter::testing
