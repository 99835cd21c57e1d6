// ldkit plan end to end: what it says of each kind of file import meets, its endings and
// exit status, as text in both languages and as JSON; and ldporter's import run on the
// same folder afterwards, which must do exactly what the plan said, byte for byte.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "e2e/kit_fixture.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kBaseEntries = 6;

std::uint64_t Slot(std::uint32_t entry) {
  return (std::uint64_t{ReadRecord(ImportBase(), entry).StoredSize} + 2047) / 2048 * 2048;
}

std::uint64_t Position(std::uint32_t entry) {
  return static_cast<std::uint64_t>(ReadRecord(ImportBase(), entry).Offset) * 2048;
}

// What a row of the plan says, as the JSON holds it.
struct Row {
  std::string File;
  nlohmann::json Entry;
  std::string Action;
  nlohmann::json Reason;
  nlohmann::json StoredSize;
  nlohmann::json SlotSize;
  nlohmann::json Offset;
  friend bool operator==(const Row&, const Row&) = default;
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.File << " " << row.Entry << " " << row.Action << " " << row.Reason << " " << row.StoredSize << " "
         << row.SlotSize << " " << row.Offset;
  }
};

Row ReadRow(const nlohmann::json& row) {
  return {row["file"], row["entry"], row["action"], row["reason"], row["stored_size"], row["slot_size"], row["offset"]};
}

Row Skip(const std::string& file, const char* reason) {
  return {file, nullptr, "skip", reason, nullptr, nullptr, nullptr};
}

Row EndRun(const std::string& file, std::uint32_t entry, const char* reason) {
  return {file, entry, "end_run", reason, nullptr, nullptr, nullptr};
}

class KitPlanTest : public KitTest {
 protected:
  fs::path ImportDir() const { return Folder() / "Import" / "A"; }

  void Put(const std::string& name, const Bytes& content) const {
    fs::create_directories(ImportDir());
    WriteFileBytes(ImportDir() / name, content);
  }

  RunOutcome Plan(KitLanguage language = KitLanguage::kEnglish) const { return Kit({L"plan", L"3"}, language); }
  RunOutcome PlanJson() const { return Kit({L"plan", L"3", L"--json"}); }
};

struct PlanCase : NamedCase<PlanCase> {
  Bytes (*Archive)();
  std::map<std::string, Bytes> Files;
  std::vector<std::string> Directories;  // in Import/A
  int ExitStatus;
  std::vector<Row> Rows;  // in any order: a case of several files has no end_run
  std::uint64_t Growth;
  const char* Ending;
};

class KitPlanCaseTest : public KitPlanTest, public ::testing::WithParamInterface<PlanCase> {};

TEST_P(KitPlanCaseTest, SaysWhatImportWouldDoWithEachFile) {
  const PlanCase& c = GetParam();
  const Bytes archive = c.Archive();
  WriteArchive(archive);
  fs::create_directories(ImportDir());
  for (const auto& [name, content] : c.Files) Put(name, content);
  for (const std::string& directory : c.Directories) fs::create_directories(ImportDir() / directory);

  const RunOutcome outcome = PlanJson();
  EXPECT_EQ(outcome.ExitStatus, c.ExitStatus) << outcome.Errors;
  const nlohmann::json plan = Json(outcome);
  std::vector<Row> rows;
  for (const nlohmann::json& row : plan["files"]) rows.push_back(ReadRow(row));
  std::ranges::sort(rows, {}, &Row::File);
  std::vector<Row> expected = c.Rows;
  std::ranges::sort(expected, {}, &Row::File);
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(plan["growth"], c.Growth);
  EXPECT_EQ(plan["ending"], c.Ending);
  EXPECT_EQ(plan["archive"], "LINKDATA_A_ENG.BIN");

  EXPECT_EQ(Plan().ExitStatus, c.ExitStatus);
  EXPECT_EQ(ReadFileBytes(ArchivePath()), archive) << "plan writes nothing";
}

Bytes BaseArchive() { return ImportBase(); }

Bytes BlockSize4096() {
  ArchiveBuilder builder = ImportBaseBuilder();
  builder.BlockSize(4096);
  return builder.Build();
}

const std::uint64_t kBaseSize = ImportBase().size();
const std::uint32_t kNoiseStored = static_cast<std::uint32_t>(ChunkLikeTheArchives(NoiseContent(20000, 7)).size());

INSTANTIATE_TEST_SUITE_P(
    Folders, KitPlanCaseTest,
    ::testing::Values(PlanCase{{"PlainInPlace"},
                               BaseArchive,
                               {{"00000.data", TextContent(50, 6)}},
                               {},
                               0,
                               {{"00000.data", 0, "in_place", nullptr, 50, 2048, Position(0)}},
                               0,
                               "finished"},
                      PlanCase{{"CompressedAppended"},
                               BaseArchive,
                               {{"00004.data", NoiseContent(20000, 7)}},
                               {},
                               0,
                               {{"00004.data", 4, "append", nullptr, kNoiseStored, Slot(4), kBaseSize}},
                               (std::uint64_t{kNoiseStored} + 2047) / 2048 * 2048,
                               "finished"},
                      PlanCase{{"DataIntoAnEmptySlotIsAppended"},
                               BaseArchive,
                               {{"2.data", TextContent(10, 8)}},
                               {},
                               0,
                               {{"2.data", 2, "append", nullptr, 10, 0, kBaseSize}},
                               2048,
                               "finished"},
                      PlanCase{{"NamesThatAreNoEntryFiles"},
                               BaseArchive,
                               {{"x.data", TextContent(10, 9)}, {".5.data", TextContent(10, 9)}},
                               {"d.data"},
                               0,
                               {Skip("x.data", "not_an_entry_file"), Skip(".5.data", "not_an_entry_file"),
                                Skip("d.data", "directory")},
                               0,
                               "finished"},
                      PlanCase{{"NumberOutsideTheTable"},
                               BaseArchive,
                               {{"00006.data", TextContent(10, 9)}, {"00005.data", TextContent(5, 9)}},
                               {},
                               1,
                               {Skip("00006.data", "no_such_entry"),
                                {"00005.data", 5, "in_place", nullptr, 5, 2048, Position(5)}},
                               0,
                               "finished"},
                      PlanCase{{"EmptyFileForACompressedEntry"},
                               BaseArchive,
                               {{"00003.data", {}}},
                               {},
                               1,
                               {EndRun("00003.data", 3, "file_not_encoded")},
                               0,
                               "file_not_encoded"},
                      PlanCase{{"NoFiles"}, BaseArchive, {}, {}, 0, {}, 0, "no_files"},
                      PlanCase{{"BlockSizeNot2048"},
                               BlockSize4096,
                               {{"00000.data", TextContent(50, 6)}},
                               {},
                               1,
                               {},
                               0,
                               "block_size_not_2048"}),
    CaseName());

TEST_F(KitPlanTest, FileOf4GiBEndsTheRun) {
  WriteArchive(ImportBase());
  Put("00001.data", {});
  fs::resize_file(ImportDir() / "00001.data", std::uint64_t{1} << 32);
  const RunOutcome outcome = PlanJson();
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  const nlohmann::json plan = Json(outcome);
  ASSERT_EQ(plan["files"].size(), 1U);
  EXPECT_EQ(ReadRow(plan["files"][0]), EndRun("00001.data", 1, "file_too_large"));
  EXPECT_EQ(plan["ending"], "file_too_large");
}

TEST_F(KitPlanTest, TextInEnglish) {
  WriteArchive(ImportBase());
  Put("00004.data", NoiseContent(20000, 7));
  ASSERT_EQ(kNoiseStored, 20028U);
  ASSERT_EQ(kBaseSize, 34816U);
  const RunOutcome outcome = Plan();
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Output,
            Lines({L"file        entry  action  compressed  stored  slot  offset  reason",
                   L"00004.data      4  append         yes   20028  2048   34816       -",
                   L"Import would write 1 file into LINKDATA_A_ENG.BIN (0 in place, 1 appended) and pass over 0; the "
                   L"archive would grow by 20480 bytes."}));
}

TEST_F(KitPlanTest, TextInChinese) {
  WriteArchive(ImportBase());
  Put("00003.data", {});
  const RunOutcome outcome = Plan(KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  EXPECT_EQ(
      outcome.Output,
      Lines({L"文件        条目  操作  压缩  存储大小  原槽大小  偏移      原因",
             L"00003.data     3  结束     -         -         -     -  无法压缩",
             L"导入会在 00003.data 处结束（无法压缩）；之前的文件会被写入。",
             L"导入会将 0 个文件写入 LINKDATA_A_ENG.BIN（原位 0 个，追加 0 个），跳过 0 个；存档将增长 0 字节。"}));
  fs::remove(ImportDir() / "00003.data");
  EXPECT_EQ(Plan(KitLanguage::kChinese).Output,
            Lines({L"" + TheProgram().PrintedPath(L"Import/A") + L" 中没有 .data 文件：导入不会做任何事。"}));
}

struct RefusalCase : NamedCase<RefusalCase> {
  std::optional<Bytes> Archive;
  bool ImportDirectory;
  std::wstring English;  // {} stands for the import directory
  std::wstring Chinese;
};

class KitPlanRefusalTest : public KitPlanTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(KitPlanRefusalTest, CannotPlanAndSaysWhy) {
  const RefusalCase& c = GetParam();
  if (c.Archive) WriteArchive(*c.Archive);
  if (c.ImportDirectory) Put("00000.data", TextContent(50, 6));
  const auto fill = [](std::wstring text) {
    const std::size_t at = text.find(L"{}");
    if (at != std::wstring::npos) text.replace(at, 2, TheProgram().PrintedPath(L"Import/A"));
    return text;
  };
  const RunOutcome english = Plan();
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines({fill(c.English)}));
  const RunOutcome chinese = Kit({L"plan", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Output, "");
  EXPECT_EQ(chinese.Errors, Lines({fill(c.Chinese)}));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, KitPlanRefusalTest,
    ::testing::Values(
        RefusalCase{{"NoImportDirectory"}, ImportBase(), false, L"{} does not exist.", L"{} 不存在。"},
        RefusalCase{
            {"NoArchive"}, std::nullopt, true, L"LINKDATA_A_ENG.BIN does not exist.", L"LINKDATA_A_ENG.BIN 不存在。"},
        RefusalCase{{"WrongMagic"},
                    Bytes(4096, 0x11),
                    true,
                    L"LINKDATA_A_ENG.BIN is not a LINKDATA archive.",
                    L"LINKDATA_A_ENG.BIN 不是 LINKDATA 文件。"}),
    CaseName());

// An archive that import could not open for writing now (read-only, or held or owned by
// someone else): the plan says the import would fail, why and what to do, in both
// languages, with status 2 and the ending archive_not_writable, and nothing changes. The
// program runs without root's power over permissions, as every other user does.
struct NotWritableCase : NamedCase<NotWritableCase> {
  bool ReadOnly;  // otherwise writable, but another user's
  std::wstring English;
  std::wstring Chinese;
};

class KitPlanNotWritableTest : public KitPlanTest, public ::testing::WithParamInterface<NotWritableCase> {
 protected:
  RunOutcome PlanWithoutRoot(const std::vector<std::wstring>& arguments, KitLanguage language) const {
    Launch launch = KitLaunch(language);
    launch.Limits.KeepFilePermissions = true;
    return RunProgram(arguments, Folder(), launch);
  }
};

TEST_P(KitPlanNotWritableTest, SaysTheImportWouldFailAndWhy) {
  const NotWritableCase& c = GetParam();
  WriteArchive(ImportBase());
  Put("00000.data", TextContent(50, 6));
  if (c.ReadOnly) {
    fs::permissions(ArchivePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  } else {
    ASSERT_EQ(chown(ArchivePath().c_str(), 65534, 65534), 0);
  }
  const RunOutcome english = PlanWithoutRoot({L"plan", L"3"}, KitLanguage::kEnglish);
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines({c.English}));
  const RunOutcome chinese = PlanWithoutRoot({L"plan", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Errors, Lines({c.Chinese}));
  const nlohmann::json plan = Json(chinese);
  EXPECT_EQ(plan["ending"], "archive_not_writable");
  EXPECT_EQ(plan["files"], nlohmann::json::array());
  EXPECT_EQ(plan["growth"], 0);
  EXPECT_EQ(ReadFileBytes(ArchivePath()), ImportBase());
}

INSTANTIATE_TEST_SUITE_P(
    Archives, KitPlanNotWritableTest,
    ::testing::Values(
        NotWritableCase{
            {"ReadOnly"},
            true,
            L"Import would fail now: LINKDATA_A_ENG.BIN is read-only, so it cannot be opened for writing. "
            L"Clear its read-only attribute (Properties, or attrib -r) and run again.",
            L"导入现在会失败：LINKDATA_A_ENG.BIN 是只读文件，无法以写入方式打开。请清除它的只读属性（在“属性”"
            L"中，或用 attrib -r），然后再运行。"},
        NotWritableCase{
            {"AnotherUsers"},
            false,
            L"Import would fail now: LINKDATA_A_ENG.BIN cannot be opened for writing. Another program, such "
            L"as the game, has it open, or you may not write to it. Close the game and run again.",
            L"导入现在会失败：无法以写入方式打开 LINKDATA_A_ENG.BIN。可能有其他程序（例如游戏）正打开着它，或者"
            L"你没有写入它的权限。请关闭游戏，然后再运行。"}),
    CaseName());

TEST_F(KitPlanTest, ArchiveWhoseNameGivesNoWorkspace) {
  WriteFileBytes(Folder() / "other.bin", ImportBase());
  const RunOutcome outcome = Kit({L"plan", L"other.bin"});
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors,
            Lines({L"other.bin is not named LINKDATA_<name>_ENG.BIN, so it has no Extracted and Import folders."}));
  const RunOutcome help = Kit({L"plan", L"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_NE(help.Output.find("--json"), std::string::npos) << help.Output;
  EXPECT_EQ(Kit({L"plan"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"plan", L"3", L"4"}).ExitStatus, 2);
}

// ldporter's line for a row of the plan.
std::wstring ImportLine(const nlohmann::json& row) {
  const std::string file = row["file"];
  const std::string action = row["action"];
  if (action == "in_place" || action == "append") {
    const bool compressed = row["compressed"];
    const bool inPlace = action == "in_place";
    return ImportedLine(
        compressed ? (inPlace ? kCompressedInPlace : kCompressedAppended) : (inPlace ? kPlainInPlace : kPlainAppended),
        file);
  }
  const std::string reason = row["reason"];
  if (reason == "no_such_entry") return FileMessage(file, L" 文件编号超出范围！\n");
  if (reason == "file_not_encoded") return FileMessage(file, L" 文件压缩失败！\n");
  if (action == "end_run") ADD_FAILURE() << "no line known for " << reason;
  return {};
}

// Runs the plan, then ldporter's import, on the folder as it is, and checks that import
// did what each row said and nothing else.
void ExpectImportFollowsThePlan(const nlohmann::json& plan, const std::map<std::string, Bytes>& files,
                                const Bytes& before, const RunOutcome& imported, const Bytes& after) {
  std::wstring lines;
  std::vector<bool> recordWritten(kBaseEntries, false);
  for (const nlohmann::json& row : plan["files"]) {
    lines += ImportLine(row);
    const std::string action = row["action"];
    if (action != "in_place" && action != "append") continue;
    const std::uint32_t entry = row["entry"];
    const Bytes& content = files.at(row["file"]);
    const bool compressed = row["compressed"];
    const std::uint64_t offset = row["offset"];
    const std::uint32_t storedSize = row["stored_size"];
    EXPECT_EQ(offset % 2048, 0U) << row;
    EXPECT_EQ(ReadRecord(after, entry), (BuiltRecord{static_cast<std::int64_t>(offset / 2048), storedSize,
                                                     compressed ? static_cast<std::uint32_t>(content.size()) : 0}))
        << row;
    const Bytes stored = compressed ? ChunkLikeTheArchives(content) : content;
    ASSERT_EQ(stored.size(), storedSize) << row;
    ASSERT_LE(offset + storedSize, after.size()) << row;
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), after.begin() + static_cast<std::ptrdiff_t>(offset))) << row;
    EXPECT_EQ(row["slot_size"], (std::uint64_t{ReadRecord(before, entry).StoredSize} + 2047) / 2048 * 2048) << row;
    recordWritten.at(entry) = true;
  }
  for (std::uint32_t entry = 0; entry < recordWritten.size(); ++entry) {
    if (!recordWritten[entry]) {
      EXPECT_EQ(ReadRecord(after, entry), ReadRecord(before, entry)) << "entry " << entry;
    }
  }
  EXPECT_EQ(after.size() - before.size(), plan["growth"]);
  EXPECT_EQ(imported.Output, TheProgram().ConsoleBytes(lines) + TheProgram().WaitPrompt());
}

class KitPlanThenImportTest : public KitPlanTest {
 protected:
  void PlanThenImport(const std::map<std::string, Bytes>& files, int planStatus) {
    WriteArchive(ImportBase());
    for (const auto& [name, content] : files) Put(name, content);
    fs::create_directories(ImportDir() / "d.data");
    const RunOutcome planned = PlanJson();
    EXPECT_EQ(planned.ExitStatus, planStatus) << planned.Errors;
    const nlohmann::json plan = Json(planned);
    const RunOutcome imported = Ldporter({L"i", L"3"});
    EXPECT_EQ(imported.ExitStatus, 0);
    ExpectImportFollowsThePlan(plan, files, ImportBase(), imported, ReadFileBytes(ArchivePath()));
  }
};

TEST_F(KitPlanThenImportTest, ImportDoesWhatThePlanSaid) {
  PlanThenImport({{"00000.data", TextContent(50, 10)},
                  {"00001.data", TextContent(7000, 11)},
                  {"2.data", TextContent(10, 12)},
                  {"00003.data", TextContent(70000, 13)},
                  {"+4.data", NoiseContent(6000, 14)},
                  {"00005.data", {}},
                  {"x.data", TextContent(10, 15)},
                  {"00099.data", TextContent(10, 16)}},
                 1);
}

TEST_F(KitPlanThenImportTest, ImportEndsWhereThePlanSaidItWould) {
  PlanThenImport({{"00000.data", TextContent(50, 10)},
                  {"00001.data", TextContent(7000, 11)},
                  {"00003.data", {}},
                  {"00004.data", NoiseContent(6000, 14)},
                  {"00005.data", TextContent(3000, 17)}},
                 1);
}

}  // namespace
}  // namespace ldporter::testing
