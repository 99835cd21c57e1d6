// The ARCHIVE argument of ldkit's commands end to end: an archive that cannot be read
// makes every command that reads one say why, on standard error, in the user's language,
// and end with status 2 and nothing on standard output (no JSON document either).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "e2e/kit_fixture.h"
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

}  // namespace
}  // namespace ldporter::testing
