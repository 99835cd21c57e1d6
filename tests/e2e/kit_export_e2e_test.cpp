// ldkit export end to end: the files of ldporter's export, byte for byte, for the sample
// archive and for archives of every kind of entry; the entries that do not decode told and
// passed over; its arguments checked; its exit status and JSON; and no wait for a key.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/faulty_archives.h"
#include "e2e/held_lock.h"
#include "e2e/kit_fixture.h"
#include "support/case_name.h"
#include "support/sample_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// Plain, compressed, empty of each kind, a plain entry wholly past the end of the file
// and one that the end of the file cuts.
Bytes EveryKindOfEntry() {
  // Entries are numbered from 0 in the order they are added, so the one past the end is 4 and the
  // one to be cut is 5. Record 4 points at sector 1000, byte 2,048,000, far beyond what the other
  // entries fill.
  ArchiveBuilder builder;
  builder.Plain(TextContent(3000, 0))
      .Compressed(TextContent(20000, 1))
      .Plain({})
      .Compressed(MeshContent(70000, 3))
      .Record({1000, 4096, 0})
      .Plain(NoiseContent(9000, 5));
  Bytes archive = builder.Build();
  // The record tells where entry 5 starts, in sectors of 2048 bytes. The cut keeps 5000 of its
  // 9000 bytes, so its data begins inside the file and ends outside it.
  const BuiltRecord last = ReadRecord(archive, 5);
  archive.resize(static_cast<std::size_t>(last.Offset) * 2048 + 5000);
  return archive;
}

// A plain function, so that its address fits the Archive field of SameFilesCase.
Bytes Sample() { return SampleArchive().Build(); }

// Gives each test two folders: Folder(), where ldkit runs, and Other(), where ldporter runs on a
// copy of the archive. Comparing the two trees makes ldporter's own output the expected result, so
// no list of files is kept here.
class KitExportTest : public KitTest {
 protected:
  // ldporter of the same build, run in a folder of its own with the same archive.
  RunOutcome LdporterBeside(const Bytes& archive, const std::vector<std::wstring>& arguments) const {
    // The folder is not emptied between calls, so files of several ldporter runs in one test add
    // up in the same tree.
    WriteFileBytes(other_.Path() / "LINKDATA_A_ENG.BIN", archive);
    return LdporterIn(other_.Path(), arguments);
  }
  const fs::path& Other() const { return other_.Path(); }

 private:
  TempDir other_;
};

// One export asked for in both programs' terms. Range and Ldporter must mean the same entries, and
// Textures must be true just where ldporter's line ends in "y", or the trees would differ for a
// reason of the test's own.
struct SameFilesCase : NamedCase<SameFilesCase> {
  // A function and not the bytes, so the archive is built when the test body calls it.
  Bytes (*Archive)();
  // Left empty, ldkit exports the whole archive; ldporter's line then needs a LAST beyond the end.
  std::vector<std::wstring> Range;     // ldkit's FIRST and LAST
  std::vector<std::wstring> Ldporter;  // ldporter's command line
  bool Textures;
  std::uint32_t Exported;
};

class KitExportSameFilesTest : public KitExportTest, public ::testing::WithParamInterface<SameFilesCase> {};

// Both programs get the same bytes, then the trees of Extracted and Import are compared whole, so
// a file too many fails as surely as one missing. The archive is read again at the end to show
// that export did not change it.
TEST_P(KitExportSameFilesTest, WritesTheFilesOfLdportersExport) {
  const SameFilesCase& c = GetParam();
  const Bytes archive = c.Archive();
  WriteArchive(archive);
  std::vector<std::wstring> arguments = {L"export", L"3"};
  arguments.insert(arguments.end(), c.Range.begin(), c.Range.end());
  if (c.Textures) arguments.emplace_back(L"--textures");
  arguments.emplace_back(L"--json");
  const RunOutcome kit = Kit(arguments);
  EXPECT_EQ(kit.ExitStatus, 0) << kit.Errors;
  const RunOutcome ldporter = LdporterBeside(archive, c.Ldporter);
  ASSERT_EQ(ldporter.ExitStatus, 0);

  EXPECT_EQ(Tree(Folder() / "Extracted"), Tree(Other() / "Extracted"));
  EXPECT_EQ(Tree(Folder() / "Import"), Tree(Other() / "Import"));
  std::uint32_t entryFiles = 0;
  // Only names ending in .data are counted, which keeps texture files out of the number of
  // entries.
  for (const auto& [name, bytes] : Tree(Folder() / "Extracted" / "A")) entryFiles += name.ends_with(".data") ? 1U : 0U;
  EXPECT_EQ(entryFiles, c.Exported);
  const nlohmann::json document = Json(kit);
  EXPECT_EQ(document["entries_exported"], c.Exported);
  EXPECT_EQ(document["failures"], nlohmann::json::array());
  EXPECT_EQ(ReadFileBytes(ArchivePath()), archive);
}

// Ranges include both ends: 0 to 4 is 5 entries and 0 to 200 is 201. The sample has 14, so 20 to
// 30 holds none and still ends with status 0. 4000000000 fits 32 unsigned bits but not signed
// ones, and is cut to the last entry. The empty entries, the one past the end and the cut one
// count as exported, which makes 6.
INSTANTIATE_TEST_SUITE_P(
    Archives, KitExportSameFilesTest,
    ::testing::Values(
        SameFilesCase{{"SampleWithTextures"}, Sample, {}, {L"e", L"3", L"0", L"100000", L"y"}, true, 14},
        SameFilesCase{{"SampleWithoutTextures"}, Sample, {}, {L"e", L"3", L"0", L"100000"}, false, 14},
        SameFilesCase{{"SampleRange"}, Sample, {L"0", L"4"}, {L"e", L"3", L"0", L"4", L"y"}, true, 5},
        SameFilesCase{{"EveryKindOfEntry"}, EveryKindOfEntry, {}, {L"e", L"3", L"0", L"100000"}, false, 6},
        SameFilesCase{{"LastPastTheArchiveIsCut"},
                      EveryKindOfEntry,
                      {L"0", L"4000000000"},
                      {L"e", L"3", L"0", L"4000000000"},
                      false,
                      6},
        SameFilesCase{{"CutTable"}, CutTable, {L"0", L"200"}, {L"e", L"3", L"0", L"200"}, false, 201},
        SameFilesCase{{"RangeWhollyPastTheTable"}, Sample, {L"20", L"30"}, {L"e", L"3", L"20", L"30"}, false, 0}),
    CaseName());

TEST_F(KitExportTest, GoesOnPastEntriesThatDoNotDecode) {
  WriteArchive(EveryFault());
  const RunOutcome outcome = Kit({L"export", L"3", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  const nlohmann::json document = Json(outcome);
  // The whole document is compared, so a new field in the JSON has to be added here as well. Of
  // entries 0 to 6, four fail, which leaves 0, 2 and 4 as the 3 exported.
  EXPECT_EQ(document, nlohmann::json::parse(R"({"archive": "LINKDATA_A_ENG.BIN", "first": 0, "last": 6,
      "entries_exported": 3, "textures_written": 0, "failures": [{"entry": 1, "error": "bad_record"},
      {"entry": 3, "error": "length_mismatch"}, {"entry": 5, "error": "bad_record"},
      {"entry": 6, "error": "past_end"}]})"));
  // The entries that decode are those ldporter writes, one run each; the others have no file.
  for (const wchar_t* entry : {L"0", L"2", L"4"}) {
    ASSERT_EQ(LdporterBeside(EveryFault(), {L"e", L"3", entry, entry}).ExitStatus, 0);
  }
  EXPECT_EQ(Tree(Folder() / "Extracted"), Tree(Other() / "Extracted"));

  // Entries 1 to 3 take in two faults around one good entry. The text names the failures on
  // standard output, before the summary line.
  const RunOutcome text = Kit({L"export", L"3", L"1", L"3"});
  EXPECT_EQ(text.ExitStatus, 1);
  EXPECT_EQ(text.Output, Lines({L"Entry 1: a record of its data is damaged.",
                                L"Entry 3: its records decode to another length than its length field says.",
                                L"LINKDATA_A_ENG.BIN: 1 entry exported into " +
                                    TheProgram().PrintedPath(L"Extracted/A") + L" (entries 1 to 3), 2 failed."}));
}

TEST_F(KitExportTest, TellsWhatItWroteInEitherLanguage) {
  WriteArchive(Sample());
  const RunOutcome english = Kit({L"export", L"3", L"2", L"3", L"--textures"});
  EXPECT_EQ(english.ExitStatus, 0) << english.Errors;
  EXPECT_EQ(english.Output,
            Lines({L"LINKDATA_A_ENG.BIN: 2 entries exported into " + TheProgram().PrintedPath(L"Extracted/A") +
                       L" (entries 2 to 3), 0 failed.",
                   L"2 textures written into " + TheProgram().PrintedPath(L"Extracted/A/Textures") + L"."}));
  // FIRST without LAST runs to the end of the archive. As 20 is past the sample's 14 entries, the
  // range is empty, which is told but is no error.
  const RunOutcome chinese = Kit({L"export", L"3", L"20"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 0);
  EXPECT_EQ(chinese.Output, Lines({L"LINKDATA_A_ENG.BIN：范围内没有条目，未导出任何内容。"}));
  EXPECT_EQ(Json(Kit({L"export", L"3", L"20", L"--json"}))["first"], nullptr);
}

// The archive is in place, so lines that name it as 3 can only fail for their other arguments.
// Numbers must be plain decimal digits, without sign or 0x, and 4294967296 is 2^32, one more than
// 32 bits hold.
TEST_F(KitExportTest, ArgumentsThatNameNoRangeEndWithStatusTwoAndWriteNothing) {
  WriteArchive(Sample());
  for (const std::vector<std::wstring>& arguments :
       std::vector<std::vector<std::wstring>>{{L"export"},
                                              {L"export", L"3", L"3x"},
                                              {L"export", L"3", L"a"},
                                              {L"export", L"3", L"-1"},
                                              {L"export", L"3", L"0x10"},
                                              {L"export", L"3", L"+1"},
                                              {L"export", L"3", L"5", L"2"},
                                              {L"export", L"3", L"0", L"4294967296"},
                                              {L"export", L"3", L"0", L"1", L"2"},
                                              {L"export", L"4"},  // no such archive
                                              {L"export", L"archive.bin"}}) {
    const RunOutcome outcome = Kit(arguments);
    EXPECT_EQ(outcome.ExitStatus, 2) << TheProgram().ConsoleBytes(arguments.back());
    EXPECT_EQ(outcome.Output, "");
    // No line in the list may succeed, so the folder must still be absent after each one; a single
    // export let through would also fail the lines after it.
    EXPECT_FALSE(fs::exists(Folder() / "Extracted"));
  }
  EXPECT_NE(Kit({L"export", L"3", L"5", L"2"}).Errors.find("FIRST (5) is above LAST (2)."), std::string::npos);
}

// When the folder itself cannot be made, the run stops with status 2 at the first entry's file and
// prints no JSON, unlike a single file that cannot be replaced, which is listed as a failure with
// status 1.
TEST_F(KitExportTest, AFolderThatCannotBeWrittenEndsWithStatusTwo) {
  WriteArchive(Sample());
  WriteFileBytes(Folder() / "Extracted", {});  // a file where the folder should be
  const RunOutcome outcome = Kit({L"export", L"3", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Output, "");
  EXPECT_NE(outcome.Errors.find(
                TheProgram().ConsoleBytes(L"Cannot write " + TheProgram().PrintedPath(L"Extracted/A/00000.data"))),
            std::string::npos)
      << outcome.Errors;
}

// One reason why an existing file cannot be replaced, with the wording expected for it. The text
// comes in two halves because the path between them is printed as the program under test prints
// it, known only at run time.
struct NotReplacedCase : NamedCase<NotReplacedCase> {
  bool Held;  // by another program, or else read-only
  const char* Error;
  const wchar_t* Before;  // the problem's line, before the file's path
  const wchar_t* After;
};

class KitExportNotReplacedTest : public KitExportTest, public ::testing::WithParamInterface<NotReplacedCase> {};

// An entry file of an earlier export that cannot be replaced is named with the reason and
// left as it was; the run goes on with the next entry and ends with status 1.
TEST_P(KitExportNotReplacedTest, IsNamedAndTheRunGoesOn) {
  const NotReplacedCase& c = GetParam();
  // POSIX programs do not refuse a file that another one has open.
  if (c.Held && !TheProgram().UnderWine()) GTEST_SKIP() << "only Windows programs hold files";
  WriteArchive(Sample());
  // A complete export first, so that every file exists and the next runs have to replace them.
  ASSERT_EQ(Kit({L"export", L"3"}).ExitStatus, 0);
  const fs::path target = Folder() / "Extracted" / "A" / "00001.data";
  const Bytes old = {'o', 'l', 'd'};
  // The file gets content that no export gives it, so a replacement could not pass unnoticed. It
  // must be written before the file is locked or made read-only.
  WriteFileBytes(target, old);
  std::optional<HeldLock> held;
  if (c.Held) {
    held.emplace(target.parent_path(), L"shared", L"00001.data");
    ASSERT_TRUE(held->Held());
  } else {
    fs::permissions(target, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  }
  Launch launch = KitLaunch();
  launch.Limits.KeepFilePermissions = true;  // as for every user but root
  const std::wstring printed = TheProgram().PrintedPath(L"Extracted/A/00001.data");

  const RunOutcome text = RunProgram({L"export", L"3"}, Folder(), launch);
  EXPECT_EQ(text.ExitStatus, 1) << text.Errors;
  EXPECT_EQ(text.Errors, Lines({c.Before + printed + c.After}));
  // The lock or the read-only mode is still in force, so the second run meets the same obstacle
  // and reports it as JSON.
  const RunOutcome json = RunProgram({L"export", L"3", L"--json"}, Folder(), launch);
  EXPECT_EQ(json.ExitStatus, 1) << json.Errors;
  const nlohmann::json document = Json(json);
  EXPECT_EQ(document["failures"],
            nlohmann::json::array(
                {{{"entry", 1}, {"error", c.Error}, {"file", std::string(printed.begin(), printed.end())}}}));
  // Entries 0 to last are last + 1 in number and one of them failed, so the count equals last: 13
  // exported for the sample's 0 to 13.
  EXPECT_EQ(document["entries_exported"], document["last"].get<int>());
  // The lock is let go before the test reads the file itself. For the read-only case the optional
  // is empty and this does nothing.
  held.reset();

  EXPECT_EQ(ReadFileBytes(target), old);
  // Every other file is ldporter's.
  ASSERT_EQ(LdporterBeside(Sample(), {L"e", L"3", L"0", L"999999"}).ExitStatus, 0);
  // The expected tree is ldporter's full export with the one old file put in its place, which also
  // shows that the entries after 1 were written.
  std::map<std::string, Bytes> expected = Tree(Other() / "Extracted");
  expected["A/00001.data"] = old;
  EXPECT_EQ(Tree(Folder() / "Extracted"), expected);
}

// Before is empty for the read-only file because that sentence starts with the path.
INSTANTIATE_TEST_SUITE_P(
    Files, KitExportNotReplacedTest,
    ::testing::Values(NotReplacedCase{{"ReadOnly"},
                                      false,
                                      "read_only",
                                      L"",
                                      L" is read-only, so it was not replaced: clear its read-only attribute "
                                      L"(Properties, or attrib -r) and run again."},
                      NotReplacedCase{{"HeldByAnotherProgram"},
                                      true,
                                      "in_use",
                                      L"Cannot write ",
                                      L": another program has it open. Close that program and run again."}),
    CaseName());

TEST_F(KitExportTest, WaitsForNoKey) {
  WriteArchive(Sample());
  // With standard input held open, a program that waited for a key would get neither a key nor an
  // end of input and would hang. The 60 seconds only bound that wait.
  RunningProgram running({L"export", L"3"}, Folder(), /*holdStdinOpen=*/true, KitLaunch());
  EXPECT_TRUE(running.EndsWithin(std::chrono::seconds(60)));
  EXPECT_EQ(running.Finish().ExitStatus, 0);
}

}  // namespace
}  // namespace ldporter::testing
