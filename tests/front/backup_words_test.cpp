// The words of a backup problem that two files share: each names the file it is about, in
// both languages.
#include "front/backup_words.h"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.h"

namespace ldporter {
namespace {

// The braces around the name in each row fill the base class, which aggregate initialisation takes
// first; the members follow in the order declared here. English and Chinese have the same type, so
// a row with the two swapped still compiles and fails only when the test runs.
struct ProblemCase : testing::NamedCase<ProblemCase> {
  BackupOutcome Outcome;
  std::wstring English;
  std::wstring Chinese;
};

class BackupProblemWordsTest : public ::testing::TestWithParam<ProblemCase> {};

TEST_P(BackupProblemWordsTest, NameTheFileTheProblemIsAbout) {
  const ProblemCase& c = GetParam();
  // The three names differ, so a sentence about the wrong file cannot match: the first row expects
  // the bare archive name, the second the one ending in .bak.
  const BackupFiles files{L"LINKDATA_A_ENG.BIN", L"LINKDATA_A_ENG.BIN.bak", L"LINKDATA_A_ENG.BIN.bak.sha256"};
  EXPECT_EQ(DescribeBackupProblem(Words(Language::kEnglish), c.Outcome, files), c.English);
  EXPECT_EQ(DescribeBackupProblem(Words(Language::kChinese), c.Outcome, files), c.Chinese);
}

const ProblemCase kProblemCases[] = {
    {{"ArchiveUnreadable"},
     BackupOutcome::kArchiveUnreadable,
     L"Cannot read LINKDATA_A_ENG.BIN: check that you may read it and that no other program holds it.",
     L"无法读取 LINKDATA_A_ENG.BIN：请检查是否有读取权限，以及是否被其他程序占用。"},
    {{"BackupUnreadable"},
     BackupOutcome::kBackupUnreadable,
     L"Cannot read LINKDATA_A_ENG.BIN.bak: check that you may read it and that no other program holds it.",
     L"无法读取 LINKDATA_A_ENG.BIN.bak：请检查是否有读取权限，以及是否被其他程序占用。"},
};
INSTANTIATE_TEST_SUITE_P(Outcomes, BackupProblemWordsTest, ::testing::ValuesIn(kProblemCases), testing::CaseName());

}  // namespace
}  // namespace ldporter
