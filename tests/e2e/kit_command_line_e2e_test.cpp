// ldkit's command line end to end: every parser error worded in the user's language, an
// unknown command told with the one likely meant, the help that tells more, the help's
// headings, --version, and control characters of names shown escaped in text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/kit_fixture.h"
#include "support/case_name.h"

namespace ldporter::testing {
namespace {

using KitCommandLineTest = KitTest;

struct UsageCase : NamedCase<UsageCase> {
  std::vector<std::wstring> Arguments;
  std::vector<std::wstring> English;
  std::vector<std::wstring> Chinese;
};

class KitUsageErrorTest : public KitTest, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(KitUsageErrorTest, IsToldInTheUsersLanguageWithWhereToReadMore) {
  const UsageCase& c = GetParam();
  const RunOutcome english = Kit(c.Arguments);
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines(c.English));
  const RunOutcome chinese = Kit(c.Arguments, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Errors, Lines(c.Chinese));
}

const std::wstring kCommands = L"Run ldkit --help for the commands.";
const std::wstring kCommandsChinese = L"运行 ldkit --help 查看命令。";

const UsageCase kUsageCases[] = {
    {{"NoCommand"}, {}, {L"No command given.", kCommands}, {L"没有给出命令。", kCommandsChinese}},
    {{"MisspeltCommand"},
     {L"lsit", L"3"},
     {L"Unknown command `lsit`: did you mean `list`?", kCommands},
     {L"没有 `lsit` 这个命令：您是想用 `list` 吗？", kCommandsChinese}},
    {{"HelpAsACommand"},
     {L"help"},
     {L"Unknown command `help`: did you mean `--help`?", kCommands},
     {L"没有 `help` 这个命令：您是想用 `--help` 吗？", kCommandsChinese}},
    {{"NothingLikeACommand"},
     {L"bogus"},
     {L"Unknown command `bogus`.", kCommands},
     {L"没有 `bogus` 这个命令。", kCommandsChinese}},
    {{"MissingArgument"},
     {L"list"},
     {L"ARCHIVE is missing.", L"Run ldkit list --help for its arguments and options."},
     {L"缺少 ARCHIVE。", L"运行 ldkit list --help 查看其参数和选项。"}},
    {{"ArgumentsNotExpected"},
     {L"list", L"3", L"4", L"5"},
     {L"Not expected here: 4 5.", L"Run ldkit list --help for its arguments and options."},
     {L"此处不应有：4 5。", L"运行 ldkit list --help 查看其参数和选项。"}},
    {{"NotANumber"},
     {L"verify", L"3", L"x"},
     {L"x is not an entry number: give a whole decimal number such as 12.",
      L"Run ldkit verify --help for its arguments and options."},
     {L"x 不是条目编号：请给出一个十进制整数，例如 12。", L"运行 ldkit verify --help 查看其参数和选项。"}},
    {{"NotANumberForExport"},
     {L"export", L"3", L"0", L"3x"},
     {L"3x is not an entry number: give a whole decimal number such as 12.",
      L"Run ldkit export --help for its arguments and options."},
     {L"3x 不是条目编号：请给出一个十进制整数，例如 12。", L"运行 ldkit export --help 查看其参数和选项。"}},
};
INSTANTIATE_TEST_SUITE_P(CommandLines, KitUsageErrorTest, ::testing::ValuesIn(kUsageCases), CaseName());

TEST_F(KitCommandLineTest, VersionIsTheOneOfTheRelease) {
  const RunOutcome outcome = Kit({L"--version"});
  EXPECT_EQ(outcome.ExitStatus, 0);
  const std::string version = LDPORTER_VERSION_TEXT;
  EXPECT_EQ(outcome.Output, Lines({L"ldkit " + std::wstring(version.begin(), version.end())}));
}

// The parser's own headings are in Chinese too, in ldkit's help and in a command's.
TEST_F(KitCommandLineTest, HelpHeadingsSpeakChinese) {
  for (const std::vector<std::wstring>& arguments :
       {std::vector<std::wstring>{L"--help"}, std::vector<std::wstring>{L"list", L"--help"}}) {
    const RunOutcome help = Kit(arguments, KitLanguage::kChinese);
    EXPECT_EQ(help.ExitStatus, 0);
    for (const char* english : {"Options", "Subcommands", "Positionals", "Usage", "OPTIONS", "SUBCOMMAND"}) {
      EXPECT_EQ(help.Output.find(english), std::string::npos) << english << " in:\n" << help.Output;
    }
    EXPECT_NE(help.Output.find(TheProgram().ConsoleBytes(L"\n选项:\n")), std::string::npos) << help.Output;
  }
  const RunOutcome help = Kit({L"--help"}, KitLanguage::kChinese);
  EXPECT_NE(help.Output.find(TheProgram().ConsoleBytes(L"\n命令:\n  export ")), std::string::npos) << help.Output;
}

// An escape sequence in a name that ldkit prints reaches no terminal; JSON escapes it as
// JSON does.
TEST_F(KitCommandLineTest, ControlCharactersOfNamesAreShownEscaped) {
  const RunOutcome text = Kit({L"png", L"a\x1b[2Jb\x7f.dds"});
  EXPECT_EQ(text.ExitStatus, 2);
  EXPECT_EQ(text.Errors, Lines({L"a\\x1B[2Jb\\x7F.dds does not exist."}));
  const RunOutcome unknown = Kit({L"\x1b]0;title\x07"});
  EXPECT_EQ(unknown.Errors, Lines({L"Unknown command `\\x1B]0;title\\x07`.", kCommands}));
}

// A file name with a line feed and an escape in it, in the table of plan: one line, the
// characters shown. (Windows names cannot hold them.)
TEST_F(KitCommandLineTest, ControlCharactersOfFileNamesInATable) {
  if (TheProgram().UnderWine()) GTEST_SKIP() << "Windows file names hold no control characters";
  ArchiveBuilder archive;
  archive.Plain(Bytes(100, 1));
  WriteArchive(archive.Build());
  std::filesystem::create_directories(Folder() / "Import" / "A");
  WriteFileBytes(Folder() / "Import" / "A" / "x\n\x1b[31m.data", Bytes(10, 2));
  const RunOutcome plan = Kit({L"plan", L"3"});
  EXPECT_NE(plan.Output.find("x\\x0A\\x1B[31m.data"), std::string::npos) << plan.Output;
  EXPECT_EQ(plan.Output.find('\x1b'), std::string::npos) << plan.Output;
  const nlohmann::json json = Json(Kit({L"plan", L"3", L"--json"}));
  EXPECT_EQ(json["files"][0]["file"], "x\n\x1b[31m.data");
}

}  // namespace
}  // namespace ldporter::testing
