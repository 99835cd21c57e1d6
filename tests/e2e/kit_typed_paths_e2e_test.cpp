// Paths as people type and paste them into ldkit: a folder with a separator at its end, a
// quoted folder of a batch file (which the C runtime hands over with a '"' at its end), a
// drive-relative path, wildcards that cmd leaves to the program; a number or a folder where
// an archive belongs. The forms that only Windows gives are tested under wine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/kit_texture_fixture.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "support/import_base_archive.h"

namespace ldporter::testing {
namespace {

class KitTypedPathTest : public KitTextureTest {
 protected:
  void WriteTextures() const {
    const DdsShape shape{TextureKind::kDxt5, 8, 4, 1};
    for (const wchar_t* name : {L"tex/a.dds", L"tex/b.dds"}) Write(name, DdsFileBytes(shape, PatternPayload(shape, 1)));
  }
};

struct TypedPathCase : NamedCase<TypedPathCase> {
  std::wstring Typed;  // as passed, with "\\" for "/" under wine
  bool WindowsOnly;
  std::vector<std::wstring> Converted;  // the DDS files, in order
};

class KitPngTypedPathTest : public KitTypedPathTest, public ::testing::WithParamInterface<TypedPathCase> {};

TEST_P(KitPngTypedPathTest, NamesTheFilesItWouldWithoutWhatWasTypedAround) {
  const TypedPathCase& c = GetParam();
  if (c.WindowsOnly && !TheProgram().UnderWine()) GTEST_SKIP() << "a form that only Windows gives";
  WriteTextures();
  const RunOutcome outcome = Kit({L"png", Native(c.Typed), L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const nlohmann::json report = Json(outcome);
  std::vector<std::string> converted;
  for (const nlohmann::json& file : report["files"]) converted.push_back(file["dds"]);
  std::vector<std::string> expected;
  for (const std::wstring& path : c.Converted) expected.push_back(JsonPath(path));
  EXPECT_EQ(converted, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, KitPngTypedPathTest,
    ::testing::Values(TypedPathCase{{"TrailingSeparator"}, L"tex/", false, {L"tex/a.dds", L"tex/b.dds"}},
                      TypedPathCase{{"TrailingSeparators"}, L"tex//", false, {L"tex/a.dds", L"tex/b.dds"}},
                      TypedPathCase{{"QuotedFolderOfABatchFile"}, L"tex/\"", true, {L"tex/a.dds", L"tex/b.dds"}},
                      TypedPathCase{{"Star"}, L"tex/*.dds", true, {L"tex/a.dds", L"tex/b.dds"}},
                      TypedPathCase{{"QuestionMark"}, L"tex/?.dds", true, {L"tex/a.dds", L"tex/b.dds"}},
                      TypedPathCase{{"OneMatch"}, L"tex/b*", true, {L"tex/b.dds"}}),
    CaseName());

TEST_F(KitTypedPathTest, PatternThatMatchesNothingSaysSo) {
  if (!TheProgram().UnderWine()) GTEST_SKIP() << "the shell expands patterns on Linux";
  WriteTextures();
  const RunOutcome english = Kit({L"png", Native(L"tex/*.png")});
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Errors, Lines({L"No file matches " + Native(L"tex/*.png") + L"."}));
  const RunOutcome chinese = Kit({L"dds", Native(L"tex/*.png")}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Errors, Lines({L"没有与 " + Native(L"tex/*.png") + L" 匹配的文件。"}));
}

// wine's drive Z: is the root of the Linux file system, and the program starts in the
// test's folder on it: Z:<name> is the file in that folder, and the archive's workspace
// lies there too.
TEST_F(KitTypedPathTest, DriveRelativeArchiveAndItsWorkspace) {
  if (!TheProgram().UnderWine()) GTEST_SKIP() << "drives are Windows's";
  WriteArchive(ImportBase());
  EXPECT_EQ(Kit({L"list", L"Z:LINKDATA_A_ENG.BIN"}).ExitStatus, 0);
  const RunOutcome plan = Kit({L"plan", L"Z:LINKDATA_A_ENG.BIN"});
  EXPECT_EQ(plan.ExitStatus, 2);
  EXPECT_EQ(plan.Errors, Lines({L"Z:Import\\A does not exist."}));
}

struct NotAnArchiveCase : NamedCase<NotAnArchiveCase> {
  std::wstring Argument;
  std::wstring English;
  std::wstring Chinese;
};

class KitNotAnArchiveTest : public KitTypedPathTest, public ::testing::WithParamInterface<NotAnArchiveCase> {};

TEST_P(KitNotAnArchiveTest, SaysWhatWasGivenInstead) {
  const NotAnArchiveCase& c = GetParam();
  WriteArchive(ImportBase());
  WriteTextures();
  for (const wchar_t* command : {L"list", L"plan"}) {
    SCOPED_TRACE(std::string(command, command + std::wcslen(command)));
    const RunOutcome english = Kit({command, Native(c.Argument)});
    EXPECT_EQ(english.ExitStatus, 2);
    EXPECT_EQ(english.Output, "");
    EXPECT_EQ(english.Errors, Lines({c.English}));
    EXPECT_EQ(Kit({command, Native(c.Argument)}, KitLanguage::kChinese).Errors, Lines({c.Chinese}));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, KitNotAnArchiveTest,
    ::testing::Values(
        NotAnArchiveCase{
            {"Six"}, L"6", L"There is no archive 6: archive numbers are 1 to 5.", L"没有存档 6：存档编号为 1 到 5。"},
        NotAnArchiveCase{
            {"Zero"}, L"0", L"There is no archive 0: archive numbers are 1 to 5.", L"没有存档 0：存档编号为 1 到 5。"},
        NotAnArchiveCase{{"FolderWithAnArchive"},
                         L".",
                         L". is a folder, not an archive; the LINKDATA files in it: LINKDATA_A_ENG.BIN.",
                         L". 是目录，不是存档；其中的 LINKDATA 文件：LINKDATA_A_ENG.BIN。"},
        NotAnArchiveCase{{"FolderWithout"},
                         L"tex/",
                         L"tex is a folder, not an archive, and holds no LINKDATA file.",
                         L"tex 是目录，不是存档，其中也没有 LINKDATA 文件。"}),
    CaseName());

}  // namespace
}  // namespace ldporter::testing
