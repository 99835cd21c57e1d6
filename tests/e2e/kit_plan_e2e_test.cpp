// ldkit plan end to end: what it says of each kind of file import meets, its endings and
// exit status, as text in both languages and as JSON; and ldporter's import run on the
// same folder afterwards, which must do exactly what the plan said, byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "e2e/kit_fixture.h"
#include "support/case_name.h"
#include "support/import_base_archive.h"
#include "support/random_import_folder.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// Rounds an entry's stored size up to whole 2048-byte blocks: 20028 becomes 20480, and 0 stays 0.
// The widening to 64 bits comes before the addition, so a stored size near the 32-bit limit cannot
// wrap to a small slot.
std::uint64_t Slot(std::uint32_t entry) {
  return (std::uint64_t{ReadRecord(ImportBase(), entry).StoredSize} + 2047) / 2048 * 2048;
}

// Records count their offset in blocks of 2048 bytes, while the plan's JSON gives it in bytes.
std::uint64_t Position(std::uint32_t entry) {
  return static_cast<std::uint64_t>(ReadRecord(ImportBase(), entry).Offset) * 2048;
}

// What a row of the plan says, as the JSON holds it.
struct Row {
  std::string File;
  // Held as JSON because null is an expected value: a skipped file has no entry, and only a file
  // that would be written has sizes and an offset.
  nlohmann::json Entry;
  std::string Action;
  nlohmann::json Reason;
  nlohmann::json StoredSize;
  nlohmann::json SlotSize;
  nlohmann::json Offset;
  friend bool operator==(const Row&, const Row&) = default;
  // GoogleTest picks this up by its name and signature and prints rows readably when a comparison
  // fails.
  friend void PrintTo(const Row& row, std::ostream* out) {
    *out << row.File << " " << row.Entry << " " << row.Action << " " << row.Reason << " " << row.StoredSize << " "
         << row.SlotSize << " " << row.Offset;
  }
};

// Each of the seven keys must be in the row, with null where it does not apply, because operator[]
// on a const json object cannot add a missing one. The row's "compressed" key is left out here;
// ExpectImportFollowsThePlan and the text test cover it.
Row ReadRow(const nlohmann::json& row) {
  return {row["file"], row["entry"], row["action"], row["reason"], row["stored_size"], row["slot_size"], row["offset"]};
}

// The entry is null even when the file name holds a number, as for 00006.data, whose number is
// outside the table.
Row Skip(const std::string& file, const char* reason) {
  return {file, nullptr, "skip", reason, nullptr, nullptr, nullptr};
}

// A row that ends the run names the entry it failed on, but has no sizes or offset, since nothing
// would be written for it.
Row EndRun(const std::string& file, std::uint32_t entry, const char* reason) {
  return {file, entry, "end_run", reason, nullptr, nullptr, nullptr};
}

class KitPlanTest : public KitTest {
 protected:
  fs::path ImportDir() const { return Folder() / "Import" / "A"; }

  // Creates Import/A on the first call. A test that never calls this, and does not create the
  // folder itself, runs with no import directory, which the NoImportDirectory case depends on.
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
  // 1 when some file names no entry or the run would end early, and 0 when files are merely passed
  // over or there are none.
  int ExitStatus;
  std::vector<Row> Rows;  // in any order: a case of several files has no end_run
  // Bytes the archive would gain, which is 0 when everything fits into its old slot.
  std::uint64_t Growth;
  const char* Ending;
};

class KitPlanCaseTest : public KitPlanTest, public ::testing::WithParamInterface<PlanCase> {};

// Runs the plan as JSON and then as text on one folder. The rows, growth and ending are checked in
// the JSON; the text run has to give the same exit status.
TEST_P(KitPlanCaseTest, SaysWhatImportWouldDoWithEachFile) {
  const PlanCase& c = GetParam();
  const Bytes archive = c.Archive();
  WriteArchive(archive);
  // Needed even when the case has no files: without the directory the plan refuses with status 2
  // instead of reporting no_files.
  fs::create_directories(ImportDir());
  for (const auto& [name, content] : c.Files) Put(name, content);
  for (const std::string& directory : c.Directories) fs::create_directories(ImportDir() / directory);

  const RunOutcome outcome = PlanJson();
  EXPECT_EQ(outcome.ExitStatus, c.ExitStatus) << outcome.Errors;
  const nlohmann::json plan = Json(outcome);
  std::vector<Row> rows;
  for (const nlohmann::json& row : plan["files"]) rows.push_back(ReadRow(row));
  // Both lists are sorted by file name, so the comparison does not depend on the order in which
  // the plan lists the folder.
  std::ranges::sort(rows, {}, &Row::File);
  std::vector<Row> expected = c.Rows;
  std::ranges::sort(expected, {}, &Row::File);
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(plan["growth"], c.Growth);
  EXPECT_EQ(plan["ending"], c.Ending);
  EXPECT_EQ(plan["archive"], "LINKDATA_A_ENG.BIN");

  EXPECT_EQ(Plan().ExitStatus, c.ExitStatus);
  // Checked after both runs, so neither the JSON nor the text form may have changed a byte.
  EXPECT_EQ(ReadFileBytes(ArchivePath()), archive) << "plan writes nothing";
}

Bytes BaseArchive() { return ImportBase(); }

// The same entries under a header that declares another block size. The plan has to stop before it
// looks at files, so the case expects no rows even though 00000.data is there.
Bytes BlockSize4096() {
  ArchiveBuilder builder = ImportBaseBuilder();
  builder.BlockSize(4096);
  return builder.Build();
}

// Also the offset of the first appended file: the base archive is 34816 bytes, which is exactly 17
// blocks, so no padding comes before the new data.
const std::uint64_t kBaseSize = ImportBase().size();
// The stored size of 20000 bytes of noise is 20028, a little more than the content, because noise
// does not compress and the chunk format adds to it.
const std::uint32_t kNoiseStored = static_cast<std::uint32_t>(ChunkLikeTheArchives(NoiseContent(20000, 7)).size());

// A file stays in place when its stored size fits the entry's old slot: 50 bytes fit 2048. The
// noise file needs 20028 bytes where entry 4 has 2048, so it goes to the end of the archive, which
// grows by whole blocks, here 20480. An entry with an empty slot has room for nothing, so even 10
// bytes are appended and cost 2048. A number outside the table gives status 1 but does not end the
// run: 00005.data is still planned and the ending is "finished".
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
  // 2^32 bytes is one more than a 32-bit size can hold. Extending the empty file sets its length
  // without writing 4 GiB of content.
  fs::resize_file(ImportDir() / "00001.data", std::uint64_t{1} << 32);
  const RunOutcome outcome = PlanJson();
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  const nlohmann::json plan = Json(outcome);
  // Stops the test here if there is no row, because the next line indexes the first one.
  ASSERT_EQ(plan["files"].size(), 1U);
  EXPECT_EQ(ReadRow(plan["files"][0]), EndRun("00001.data", 1, "file_too_large"));
  EXPECT_EQ(plan["ending"], "file_too_large");
}

TEST_F(KitPlanTest, TextInEnglish) {
  WriteArchive(ImportBase());
  Put("00004.data", NoiseContent(20000, 7));
  // The expected text below spells these numbers out. If the sample content or the base archive
  // changes, these two checks fail first and show why the table no longer matches.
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
  // An empty file for entry 3, which is compressed, cannot be encoded, so the plan ends there. The
  // table, the sentence about the ending and the summary all appear, and the status is 1.
  Put("00003.data", {});
  const RunOutcome outcome = Plan(KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 1) << outcome.Errors;
  EXPECT_EQ(
      outcome.Output,
      Lines({L"文件        条目  操作  压缩  存储大小  原槽大小  偏移      原因",
             L"00003.data     3  结束     -         -         -     -  无法压缩",
             L"导入会在 00003.data 处结束（无法压缩）；之前的文件会被写入。",
             L"导入会将 0 个文件写入 LINKDATA_A_ENG.BIN（原位 0 个，追加 0 个），跳过 0 个；存档将增长 0 字节。"}));
  // With its only file gone the folder still exists, so the plan reports that there is nothing to
  // import rather than that the directory is missing.
  fs::remove(ImportDir() / "00003.data");
  EXPECT_EQ(Plan(KitLanguage::kChinese).Output,
            Lines({L"" + TheProgram().PrintedPath(L"Import/A") + L" 中没有 .data 文件：导入不会做任何事。"}));
}

struct RefusalCase : NamedCase<RefusalCase> {
  // Without a value no archive is written at all.
  std::optional<Bytes> Archive;
  // When true, one valid file is put into Import/A, which also creates the folder. When false, the
  // folder does not exist.
  bool ImportDirectory;
  std::wstring English;  // {} stands for the import directory
  std::wstring Chinese;
};

class KitPlanRefusalTest : public KitPlanTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(KitPlanRefusalTest, CannotPlanAndSaysWhy) {
  const RefusalCase& c = GetParam();
  if (c.Archive) WriteArchive(*c.Archive);
  if (c.ImportDirectory) Put("00000.data", TextContent(50, 6));
  // Replaces the first {} with the import directory as the program prints it. A text without {}
  // comes back unchanged, so the archive messages can pass through it too.
  const auto fill = [](std::wstring text) {
    const std::size_t at = text.find(L"{}");
    if (at != std::wstring::npos) text.replace(at, 2, TheProgram().PrintedPath(L"Import/A"));
    return text;
  };
  const RunOutcome english = Plan();
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines({fill(c.English)}));
  // Asking for JSON makes no difference to a refusal: standard output stays empty and the message
  // goes to standard error. An archive that is not writable differs, since there a JSON document
  // is still printed.
  const RunOutcome chinese = Kit({L"plan", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Output, "");
  EXPECT_EQ(chinese.Errors, Lines({fill(c.Chinese)}));
}

// Each case spoils one condition and meets the others, so the message can come only from that
// condition. WrongMagic, for example, has both an archive file and an import file.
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
  // Starts from the fixture's usual launch for the language and changes only the permission limit.
  // Kit() takes no launch settings, so the program is run directly.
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
    // Removes write permission for the owner too. This would not stop a process with root's
    // rights, hence the launch made by PlanWithoutRoot.
    fs::permissions(ArchivePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  } else {
    // Giving a file to another user takes root's rights, so the test process itself must have
    // them. If the change fails, the case stops, because the archive would still belong to the
    // user who wrote it.
    ASSERT_EQ(chown(ArchivePath().c_str(), 65534, 65534), 0);
  }
  const RunOutcome english = PlanWithoutRoot({L"plan", L"3"}, KitLanguage::kEnglish);
  EXPECT_EQ(english.ExitStatus, 2);
  EXPECT_EQ(english.Output, "");
  EXPECT_EQ(english.Errors, Lines({c.English}));
  const RunOutcome chinese = PlanWithoutRoot({L"plan", L"3", L"--json"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 2);
  EXPECT_EQ(chinese.Errors, Lines({c.Chinese}));
  // In this state the JSON run fills both streams: the message goes to standard error, and
  // standard output holds a full document with no files and no growth, so a reader of the JSON can
  // tell the cause from its ending.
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
  // The content is a valid archive, so the refusal can come only from the name, which gives no
  // folder to import from.
  WriteFileBytes(Folder() / "other.bin", ImportBase());
  const RunOutcome outcome = Kit({L"plan", L"other.bin"});
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors,
            Lines({L"other.bin is not named LINKDATA_<name>_ENG.BIN, so it has no Extracted and Import folders."}));
  const RunOutcome help = Kit({L"plan", L"--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  EXPECT_NE(help.Output.find("--json"), std::string::npos) << help.Output;
  // Too few and too many arguments are both usage errors with status 2, the same status as when no
  // plan can be made.
  EXPECT_EQ(Kit({L"plan"}).ExitStatus, 2);
  EXPECT_EQ(Kit({L"plan", L"3", L"4"}).ExitStatus, 2);
}

// ldporter's line for a row of the plan.
std::wstring ImportLine(const nlohmann::json& row) {
  const std::string file = row["file"];
  const std::string action = row["action"];
  // Files that would be written get one of four messages, chosen by whether the entry is
  // compressed and whether the data stays in its slot.
  if (action == "in_place" || action == "append") {
    const bool compressed = row["compressed"];
    const bool inPlace = action == "in_place";
    return ImportedLine(
        compressed ? (inPlace ? kCompressedInPlace : kCompressedAppended) : (inPlace ? kPlainInPlace : kPlainAppended),
        file);
  }
  // Read only after the written rows have returned: their reason is null, and converting null to a
  // string throws.
  const std::string reason = row["reason"];
  if (reason == "no_such_entry") return FileMessage(file, L" 文件编号超出范围！\n");
  if (reason == "file_not_encoded") return FileMessage(file, L" 文件压缩失败！\n");
  if (reason == "file_not_opened") return FileMessage(file, L" 文件打开失败！\n");
  if (reason == "damaged_table") {
    return FileMessage(file, L" 无法添加：LINKDATA 文件的条目表远远超出文件末尾，文件已损坏！\n");
  }
  // A skipped file with any other reason, such as a directory or a name that is no entry file,
  // adds no text, because import says nothing about it. An unknown reason for ending the run fails
  // the test, so that a new one cannot go unnoticed.
  if (action == "end_run") ADD_FAILURE() << "no line known for " << reason;
  return {};
}

// Runs the plan, then ldporter's import, on the folder as it is, and checks that import
// did what each row said and nothing else. Of several files for one entry, the last
// one's record stands.
void ExpectImportFollowsThePlan(const nlohmann::json& plan, const std::map<std::string, Bytes>& files,
                                const Bytes& before, const RunOutcome& imported, const Bytes& after) {
  std::wstring lines;
  // The messages are joined in the order of the plan's rows, so the plan must list the files in
  // the order in which import takes them.
  for (const nlohmann::json& row : plan["files"]) lines += ImportLine(row);
  std::set<std::uint32_t> recordWritten;
  const nlohmann::json& rows = plan["files"];
  // Goes from the last row to the first. If 0.data and 00000.data both name entry 0, the later row
  // is met first and checked, and the earlier one is passed over by the insert below, because its
  // record has been replaced.
  for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
    const nlohmann::json& row = *it;
    const std::string action = row["action"];
    if (action != "in_place" && action != "append") continue;
    const std::uint32_t entry = row["entry"];
    if (!recordWritten.insert(entry).second) continue;
    // Throws if the plan would write a file that the test did not put there.
    const Bytes& content = files.at(row["file"]);
    const bool compressed = row["compressed"];
    const std::uint64_t offset = row["offset"];
    const std::uint32_t storedSize = row["stored_size"];
    EXPECT_EQ(offset % 2048, 0U) << row;
    // The record holds the offset in blocks, the stored size, and the original size for a
    // compressed entry or 0 for a plain one.
    EXPECT_EQ(ReadRecord(after, entry), (BuiltRecord{static_cast<std::int64_t>(offset / 2048), storedSize,
                                                     compressed ? static_cast<std::uint32_t>(content.size()) : 0}))
        << row;
    const Bytes stored = compressed ? ChunkLikeTheArchives(content) : content;
    // These two checks leave the function on failure, because the comparison below would otherwise
    // read past the end of one of the buffers.
    ASSERT_EQ(stored.size(), storedSize) << row;
    ASSERT_LE(offset + storedSize, after.size()) << row;
    EXPECT_TRUE(std::equal(stored.begin(), stored.end(), after.begin() + static_cast<std::ptrdiff_t>(offset))) << row;
    // A table cut short by the end of the file declares more entries than it has records. An entry
    // without a record counts as having stored 0 bytes, so its slot is 0. The slot is measured in
    // the archive as it was before import, even when several files name the entry.
    const std::uint32_t oldStored = entry < RecordsInFile(before) ? ReadRecord(before, entry).StoredSize : 0;
    EXPECT_EQ(row["slot_size"], (std::uint64_t{oldStored} + 2047) / 2048 * 2048) << row;
  }
  // Entries that no row writes must keep their records. This also catches import going on past the
  // row where the plan said it would end.
  for (std::uint32_t entry = 0; entry < RecordsInFile(before); ++entry) {
    if (!recordWritten.contains(entry)) {
      EXPECT_EQ(ReadRecord(after, entry), ReadRecord(before, entry)) << "entry " << entry;
    }
  }
  // The sizes are unsigned, so an archive that became shorter would give a huge difference and
  // fail instead of matching a small growth.
  EXPECT_EQ(after.size() - before.size(), plan["growth"]);
  // Compares the whole output, so a message that the plan does not account for fails the test as
  // well.
  EXPECT_EQ(imported.Output, TheProgram().ConsoleBytes(lines) + TheProgram().WaitPrompt());
}

// 1 when a file names no entry or the run would end early, else 0.
int StatusCalledFor(const nlohmann::json& plan) {
  const nlohmann::json& rows = plan["files"];
  const bool noSuchEntry =
      std::ranges::any_of(rows, [](const nlohmann::json& row) { return row["reason"] == "no_such_entry"; });
  // An empty folder is outside this rule: its ending is no_files, but its status is 0.
  return noSuchEntry || plan["ending"] != "finished" ? 1 : 0;
}

class KitPlanThenImportTest : public KitPlanTest {
 protected:
  // The plan's document. Without `planStatus`, the plan's exit status is the one its
  // document calls for.
  nlohmann::json PlanThenImport(const std::map<std::string, Bytes>& files, std::optional<int> planStatus,
                                const Bytes& archive = ImportBase()) {
    WriteArchive(archive);
    for (const auto& [name, content] : files) Put(name, content);
    // A directory with an entry-like ending is in every folder, so each comparison also covers
    // something that import has to pass over.
    fs::create_directories(ImportDir() / "d.data");
    // The plan has to run first, since import changes the archive that the plan describes.
    const RunOutcome planned = PlanJson();
    nlohmann::json plan = Json(planned);
    EXPECT_EQ(planned.ExitStatus, planStatus ? *planStatus : StatusCalledFor(plan)) << planned.Errors;
    const RunOutcome imported = Ldporter({L"i", L"3"});
    // Import returns 0 even when it ends early or meets a number outside the table; only the
    // plan's status tells these apart.
    EXPECT_EQ(imported.ExitStatus, 0);
    ExpectImportFollowsThePlan(plan, files, archive, imported, ReadFileBytes(ArchivePath()));
    return plan;
  }
};

TEST_F(KitPlanThenImportTest, ImportDoesWhatThePlanSaid) {
  // The status is 1 because of 00099.data: the base archive's last entry is 5. The names also
  // vary, with and without leading zeros and with a plus sign, and the plan and import have to
  // read them alike.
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
  // The empty 00003.data cannot be encoded for its compressed entry. Files left out of the plan's
  // rows must leave their records as they were, which ExpectImportFollowsThePlan checks.
  PlanThenImport({{"00000.data", TextContent(50, 10)},
                  {"00001.data", TextContent(7000, 11)},
                  {"00003.data", {}},
                  {"00004.data", NoiseContent(6000, 14)},
                  {"00005.data", TextContent(3000, 17)}},
                 1);
}

// The archive grows, whatever makes it grow, by what the plan says.
struct GrowthCase : NamedCase<GrowthCase> {
  // A function rather than the bytes, so each case builds its damaged or unusual archive when its
  // test runs.
  Bytes (*Archive)();
  std::string File;
  std::size_t Length;
  Row Expected;
  std::uint64_t Growth;
};

class KitPlanGrowthTest : public KitPlanThenImportTest, public ::testing::WithParamInterface<GrowthCase> {};

TEST_P(KitPlanGrowthTest, GrowthIsTheArchivesNewLengthMinusItsOld) {
  const GrowthCase& c = GetParam();
  // All of these archives are odd but usable, so the plan must finish with status 0 and import
  // must then produce the same growth.
  const nlohmann::json plan = PlanThenImport({{c.File, TextContent(c.Length, 60)}}, 0, c.Archive());
  const nlohmann::json& rows = plan["files"];
  // Found by name because the folder also holds d.data, which may have a row of its own.
  const auto row = std::ranges::find_if(rows, [&](const nlohmann::json& r) { return r["file"] == c.File; });
  ASSERT_NE(row, rows.end()) << plan;
  EXPECT_EQ(ReadRow(*row), c.Expected);
  EXPECT_EQ(plan["growth"], c.Growth);
}

Bytes Cut(const ArchiveBuilder& builder, std::size_t length) {
  Bytes archive = builder.Build();
  archive.resize(length);
  return archive;
}

// Entry 0's slot [2048, 4096) reaches past the end of the 2148-byte file.
Bytes LastSlotPastTheEnd() { return Cut(ArchiveBuilder().Plain(TextContent(2048, 61)), 2148); }
// 80 bytes, entry 0's slot at block 5.
Bytes SlotWhollyPastTheEnd() { return Cut(ArchiveBuilder().Record({5, 100, 0}), 80); }
// 1000 entries declared, the records of the first 255 in the file.
Bytes CutTable() { return ArchiveBuilder().EntryCount(1000).Plain(TextContent(100, 62)).Build(); }
// Two records name the same 1200 bytes.
Bytes SharedSlot() { return ArchiveBuilder().Plain(TextContent(1200, 63)).Record({1, 1200, 0}).Build(); }

// In place, 2000 bytes at 2048 end at 4048, so a 2148-byte file grows by 1900. The empty file has
// no data, yet it is given offset 2048, and padding the 80 bytes up to there adds 1968. Entry
// 500's record starts at 16 + 500 * 16 = 8016 and ends at 8032, so writing it alone lengthens the
// 4096-byte file by 3936. In the shared slot 17 bytes would fit, but entry 0 uses the same bytes,
// so the file is appended at 4096 and takes a whole block.
INSTANTIATE_TEST_SUITE_P(Archives, KitPlanGrowthTest,
                         ::testing::Values(GrowthCase{{"InPlacePastTheEnd"},
                                                      LastSlotPastTheEnd,
                                                      "0.data",
                                                      2000,
                                                      {"0.data", 0, "in_place", nullptr, 2000, 2048, 2048},
                                                      4048 - 2148},
                                           GrowthCase{{"EmptyFileAppendedPadsTheArchive"},
                                                      SlotWhollyPastTheEnd,
                                                      "0.data",
                                                      0,
                                                      {"0.data", 0, "append", nullptr, 0, 2048, 2048},
                                                      2048 - 80},
                                           // Entry 500's record lies at byte 8016.
                                           GrowthCase{{"RecordPastTheEndOfACutTable"},
                                                      CutTable,
                                                      "500.data",
                                                      0,
                                                      {"500.data", 500, "in_place", nullptr, 0, 0, 0},
                                                      8032 - 4096},
                                           GrowthCase{{"SharedSlotIsAppended"},
                                                      SharedSlot,
                                                      "1.data",
                                                      17,
                                                      {"1.data", 1, "append", nullptr, 17, 2048, 4096},
                                                      2048}),
                         CaseName());

// A FIFO would make the open wait forever: the plan ends there, as import does.
TEST_F(KitPlanThenImportTest, FifoEndsTheRunAsAFileThatCannotBeOpened) {
  fs::create_directories(ImportDir());
  // The owner may read and write it, so the failure to open comes from what it is and not from its
  // permissions.
  ASSERT_EQ(mkfifo((ImportDir() / "00000.data").c_str(), 0600), 0);
  // No files are passed because the FIFO is already in the folder and Put writes only regular
  // files. The status is 1, as for other runs that end early.
  const nlohmann::json plan = PlanThenImport({}, 1);
  ASSERT_FALSE(plan["files"].empty());
  // The row that ends the run is the last one. A row for d.data may come before it, so the
  // position is not fixed from the front.
  EXPECT_EQ(ReadRow(plan["files"].back()), EndRun("00000.data", 0, "file_not_opened"));
  EXPECT_EQ(plan["ending"], "file_not_opened");
}

// A sample of the random folders that the unit tests compare the plan and the run on,
// with the programs themselves.
class KitPlanRandomTest : public KitPlanThenImportTest, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(KitPlanRandomTest, ImportDoesWhatThePlanSaid) {
  const RandomImportFolder folder = MakeRandomImportFolder(GetParam());
  // Copied into a map by name, the form in which PlanThenImport writes the files and the later
  // check looks up their content.
  const std::map<std::string, Bytes> files(folder.Files.begin(), folder.Files.end());
  // The ending differs from seed to seed, so no status is given and StatusCalledFor derives it
  // from the plan's own document.
  PlanThenImport(files, std::nullopt, folder.Archive);
}

// Seeds whose runs end in each way: finished, on an empty file for a compressed entry, at
// a damaged table; with files in place, appended and skipped.
INSTANTIATE_TEST_SUITE_P(Seeds, KitPlanRandomTest, ::testing::Values(5, 7, 15, 23, 24, 28));

}  // namespace
}  // namespace ldporter::testing
