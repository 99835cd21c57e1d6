// The command line end to end: exact console bytes, the exit status, and whether the
// run waits for a key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.h"
#include "support/case_name.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace ldporter::testing {
namespace {

const wchar_t* const kUsage =
    L"Korvanne PC版 LINKDATA 导入&导出工具\n"
    L"版本：v0.1a By Vantorix\n"
    L"用法：\n"
    L"   导出：e 2 0 10 [y]\n"
    L"      参数“e”= 操作模式 = 导出\n"
    L"      参数“2”= 要操作的文件，取值[1\\2\\3\\4\\5]\n"
    L"      参数“ 0”= 导出文件的开始编号，从 0 开始\n"
    L"      参数“10”= 导出文件的结束编号\n"
    L"      参数“ y”= 可选参数，是否在导出文件的同时导出文件中的dds文件\n"
    L"   导入：i 2\n"
    L"      参数“i”= 操作模式 = 导入\n"
    L"      参数“2”= 要操作的文件，取值[1\\2\\3\\4\\5]\n\n"
    L"在执行导出时程序会同时生成对应的导入目录……\n\n";

struct FrontEndCase : testing::NamedCase<FrontEndCase> {
  std::vector<std::wstring> Arguments;
  const wchar_t* Output;
  bool Waits;
};

const FrontEndCase kFrontEndCases[] = {
    {{"NoArguments"}, {}, kUsage, true},
    {{"OneArgument"}, {L"e"}, kUsage, true},
    {{"UnknownMode"}, {L"x", L"1", L"0", L"5"}, kUsage, true},
    {{"ExportWithoutNumbers"}, {L"e", L"3"}, L"参数不足！\n", true},
    {{"ArchiveBeforeNumbers"}, {L"e", L"9", L"-1", L"5"}, L"文件编号错误！\n", true},
    {{"ArchiveLeadingZero"}, {L"e", L"01", L"0", L"5"}, L"文件编号错误！\n", true},
    {{"ArchiveZero"}, {L"e", L"0", L"0", L"5"}, L"文件编号错误！\n", true},
    {{"ArchiveSix"}, {L"e", L"6", L"0", L"5"}, L"文件编号错误！\n", true},
    {{"ArchiveLeadingSpace"}, {L"e", L" 1", L"0", L"5"}, L"文件编号错误！\n", true},
    {{"NegativeFirst"}, {L"e", L"5", L"-3", L"10"}, L"参数 2 错误！\n", true},
    {{"NegativeLast"}, {L"e", L"5", L"3", L"-10"}, L"参数 2 错误！\n", true},
    {{"BeyondInt32Negative"}, {L"e", L"5", L"0", L"-4294967296"}, L"参数 2 错误！\n", true},
    {{"ImportBadArchive"}, {L"i", L"7"}, L"文件编号错误！\n", true},
    // The folder holds no archive: reaching export shows in its message.
    {{"ExportLowerCase"}, {L"e", L"1", L"0", L"0"}, L"文件“LINKDATA_1ST_ENG.BIN”不存在！\n", false},
    {{"ExportUpperCase"}, {L"E", L"1", L"0", L"0"}, L"文件“LINKDATA_1ST_ENG.BIN”不存在！\n", false},
    {{"ExportWithTextures"}, {L"e", L"2", L"0", L"10", L"Y"}, L"文件“LINKDATA_2ND_ENG.BIN”不存在！\n", false},
    // The folder holds no import directory: reaching import shows in its message.
    {{"Import"}, {L"i", L"4"}, L"导入目录不存在！\n", true},
    {{"ImportExtraArguments"}, {L"i", L"4", L"0", L"10", L"y"}, L"导入目录不存在！\n", true},
};

class FrontEndE2eTest : public ::testing::TestWithParam<FrontEndCase> {
 protected:
  TempDir folder_;
};

TEST_P(FrontEndE2eTest, PrintsExactlyAndWaitsOnlyWhenItShould) {
  const FrontEndCase& c = GetParam();
  const RunOutcome outcome = RunProgram(c.Arguments, folder_.Path());
  EXPECT_EQ(outcome.ExitStatus, 0);
  const std::string expected = TheProgram().ConsoleBytes(c.Output) + (c.Waits ? TheProgram().WaitPrompt() : "");
  EXPECT_EQ(outcome.Output, expected);
}

INSTANTIATE_TEST_SUITE_P(Table, FrontEndE2eTest, ::testing::ValuesIn(kFrontEndCases), testing::CaseName());

class WaitForKeyE2eTest : public ::testing::Test {
 protected:
  TempDir folder_;
};

TEST_F(WaitForKeyE2eTest, WaitingRunEndsAfterOneKey) {
  RunningProgram running({L"x"}, folder_.Path(), /*holdStdinOpen=*/true);
  const std::string prompt = TheProgram().ConsoleBytes(kUsage) + TheProgram().WaitPrompt();
  // The prompt may be followed by a line feed only once the key has come.
  const std::string promptBeforeKey = prompt.ends_with("\n") ? prompt.substr(0, prompt.size() - 1) : prompt;
  ASSERT_TRUE(running.PrintsWithin(promptBeforeKey, std::chrono::seconds(60)));
  EXPECT_FALSE(running.EndsWithin(std::chrono::milliseconds(700)));
  running.WriteToStdin("k");
  EXPECT_TRUE(running.EndsWithin(std::chrono::seconds(60)));
  const RunOutcome outcome = running.Finish();
  EXPECT_EQ(outcome.ExitStatus, 0);
  EXPECT_EQ(outcome.Output, prompt);
}

TEST_F(WaitForKeyE2eTest, ExportEndsWithoutAKey) {
  RunningProgram running({L"e", L"3", L"0", L"10"}, folder_.Path(), /*holdStdinOpen=*/true);
  EXPECT_TRUE(running.EndsWithin(std::chrono::seconds(60)));
  EXPECT_EQ(running.Finish().ExitStatus, 0);
}

// The console encoding follows the user's locale; one that cannot show Chinese gets UTF-8
// rather than losing the text.
TEST(ConsoleLocaleE2eTest, EncodingFollowsTheLocale) {
  if (TheProgram().UnderWine()) GTEST_SKIP() << "wine takes its code page from its own locale";
  TempDir folder;
  const std::string prompt = TheProgram().WaitPrompt();
  const std::string utf8 = "\xE5\x8F\x82\xE6\x95\xB0\xE4\xB8\x8D\xE8\xB6\xB3\xEF\xBC\x81\n";
  const std::string gbk = "\xB2\xCE\xCA\xFD\xB2\xBB\xD7\xE3\xA3\xA1\n";
  EXPECT_EQ(RunProgram({L"e", L"3"}, folder.Path(), "C").Output, utf8 + prompt);
  EXPECT_EQ(RunProgram({L"e", L"3"}, folder.Path(), "C.UTF-8").Output, utf8 + prompt);
  EXPECT_EQ(RunProgram({L"e", L"3"}, folder.Path(), "zh_CN.GBK").Output, gbk + prompt)
      << "needs the zh_CN.GBK locale (scripts/test generates it)";
}

// Where the user's code page cannot hold the messages (code page 1252 of an English Windows,
// which wine takes from en_US.UTF-8), they come in UTF-8, not as question marks; natively
// that locale is UTF-8 itself. Code page 936 keeps its bytes: every other test pins them.
TEST(ConsoleLocaleE2eTest, MessagesTheCodePageCannotHoldComeInUtf8) {
  TempDir folder;
  Launch english;
  english.Language = "en_US.UTF-8";
  const RunOutcome outcome = RunProgram({L"e", L"1", L"0", L"0"}, folder.Path(), english);
  EXPECT_EQ(outcome.Output, platform::EncodeUtf8(L"文件“LINKDATA_1ST_ENG.BIN”不存在！\n"))
      << "needs the en_US.UTF-8 locale (scripts/test generates it)";
}

}  // namespace
}  // namespace ldporter::testing
