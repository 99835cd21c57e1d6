// Export end to end: archives made by the builders, the program run on them, and the
// console bytes and entry files compared.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/case_name.h"
#include "support/full_file_system.h"
#include "support/program_runner.h"
#include "support/temp_dir.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// Content that tells entries apart and compresses a little.
Bytes EntryContent(std::uint32_t entry, std::size_t size) {
  Bytes content(size);
  for (std::size_t i = 0; i < size; ++i)
    content[i] = static_cast<std::uint8_t>((i / 7 + std::size_t{entry} * 31) & 0xFF);
  return content;
}

std::wstring ExportedPath(const wchar_t* archiveName, const std::wstring& fileName) {
  return TheProgram().PrintedPath(std::wstring(L"Extracted/") + archiveName + L"/" + fileName);
}

std::wstring SuccessLine(const wchar_t* archiveFile, const wchar_t* archiveName, const std::wstring& fileName) {
  return std::wstring(L"从 ") + archiveFile + L" 中导出文件 " + ExportedPath(archiveName, fileName) + L" 成功！\n";
}

std::wstring FiveDigits(std::uint32_t entry) {
  std::wstring digits = std::to_wstring(entry);
  return std::wstring(digits.size() < 5 ? 5 - digits.size() : 0, L'0') + digits + L".data";
}

class ExportE2eTest : public ::testing::Test {
 protected:
  fs::path Folder() const { return folder_.Path(); }
  void WriteArchiveA(const ArchiveBuilder& archive) const { archive.WriteTo(Folder() / "LINKDATA_A_ENG.BIN"); }
  RunOutcome Run(const std::vector<std::wstring>& arguments) const { return RunProgram(arguments, Folder()); }
  Bytes Exported(std::uint32_t entry) const { return ReadFileBytes(Folder() / "Extracted" / "A" / FiveDigits(entry)); }
  std::string Lines(const std::vector<std::uint32_t>& entries) const {
    std::wstring text;
    for (const std::uint32_t entry : entries) text += SuccessLine(L"LINKDATA_A_ENG.BIN", L"A", FiveDigits(entry));
    return TheProgram().ConsoleBytes(text);
  }
  std::string Console(const std::wstring& text) const { return TheProgram().ConsoleBytes(text); }

  // The entry whose file was cut short is reported, not called exported, and its file is
  // gone: under the entry's name a later import would take it for the entry. The run ends
  // there, and no file of a later entry is left, as in a run that writes one at a time.
  void ExpectRunEndedAtTheCutEntry(const RunOutcome& outcome) const {
    EXPECT_EQ(outcome.ExitStatus, 0);
    EXPECT_EQ(outcome.Output, Lines({0}) + Console(L"写入文件失败！\n"));
    EXPECT_EQ(Exported(0), EntryContent(0, 1000));
    std::vector<fs::path> left;
    for (const fs::directory_entry& item : fs::directory_iterator(Folder() / "Extracted" / "A")) {
      left.push_back(item.path().filename());
    }
    EXPECT_EQ(left, std::vector<fs::path>{"00000.data"});
  }

  TempDir folder_;
};

struct RangeCase : NamedCase<RangeCase> {
  std::uint32_t EntryCount;
  std::wstring First;
  std::wstring Last;
  std::vector<std::uint32_t> Exported;
};

class ExportRangeE2eTest : public ExportE2eTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(ExportRangeE2eTest, ExportsTheClampedRangeInOrder) {
  const RangeCase& c = GetParam();
  ArchiveBuilder archive;
  for (std::uint32_t entry = 0; entry < c.EntryCount; ++entry) archive.Plain(EntryContent(entry, 10 + entry));
  WriteArchiveA(archive);

  const RunOutcome outcome = Run({L"e", L"3", c.First, c.Last});
  EXPECT_EQ(outcome.ExitStatus, 0);
  EXPECT_EQ(outcome.Output, Lines(c.Exported));
  std::size_t files = 0;
  for (const auto& item : fs::directory_iterator(Folder() / "Extracted" / "A")) files += item.is_regular_file();
  EXPECT_EQ(files, c.Exported.size());
  for (const std::uint32_t entry : c.Exported) EXPECT_EQ(Exported(entry), EntryContent(entry, 10 + entry)) << entry;
  // The workspace is prepared however many entries the range holds.
  EXPECT_TRUE(fs::is_directory(Folder() / "Import" / "A"));
  EXPECT_FALSE(fs::exists(Folder() / "Extracted" / "A" / "Textures"));
}

const RangeCase kRangeCases[] = {
    {{"RangePastTheEndIsCut"}, 5, L"0", L"10", {0, 1, 2, 3, 4}},
    {{"FirstAboveLastGivesLast"}, 12, L"10", L"5", {5}},
    {{"SingleEntry"}, 12, L"7", L"7", {7}},
    {{"FirstPastTheEndLastInside"}, 100, L"200", L"50", {50}},
    {{"BothPastTheEnd"}, 100, L"150", L"120", {}},
    {{"LastEqualsEntryCount"}, 3, L"3", L"3", {}},
    {{"SaturatedNumbers"}, 3, L"99999999999", L"99999999999", {}},
    {{"EmptyTable"}, 0, L"0", L"10", {}},
};

INSTANTIATE_TEST_SUITE_P(Table, ExportRangeE2eTest, ::testing::ValuesIn(kRangeCases), CaseName());

TEST_F(ExportE2eTest, NamesFilesAfterArchiveAndEntry) {
  ArchiveBuilder archive;
  for (std::uint32_t entry = 0; entry <= 42; ++entry) archive.Plain(EntryContent(entry, 3));
  archive.WriteTo(Folder() / "LINKDATA_B_ENG.BIN");
  const RunOutcome outcome = Run({L"e", L"4", L"42", L"42"});
  EXPECT_EQ(outcome.Output, Console(SuccessLine(L"LINKDATA_B_ENG.BIN", L"B", L"00042.data")));
  EXPECT_EQ(ReadFileBytes(Folder() / "Extracted" / "B" / "00042.data"), EntryContent(42, 3));
}

TEST_F(ExportE2eTest, EntryNumbersOfSixDigitsAreWrittenInFull) {
  ArchiveBuilder archive;
  for (std::uint32_t entry = 0; entry < 100000; ++entry) archive.Record({});
  archive.Plain(EntryContent(100000, 20));
  WriteArchiveA(archive);
  const RunOutcome outcome = Run({L"e", L"3", L"100000", L"100000"});
  EXPECT_EQ(outcome.Output, Lines({100000}));
  EXPECT_EQ(Exported(100000), EntryContent(100000, 20));
}

TEST_F(ExportE2eTest, DecodesCompressedEntries) {
  const Bytes large = EntryContent(1, 70000);  // three pieces
  const Bytes small = EntryContent(2, 5000);
  ArchiveBuilder archive;
  archive.Plain(EntryContent(0, 100)).Compressed(large);
  // Any non-zero UnpackedSize marks an entry compressed, whatever its value.
  archive.Stored(ChunkLikeTheArchives(small), 1);
  archive.Plain({});  // StoredSize 0: an empty file
  WriteArchiveA(archive);

  const RunOutcome outcome = Run({L"e", L"3", L"0", L"3"});
  EXPECT_EQ(outcome.Output, Lines({0, 1, 2, 3}));
  EXPECT_EQ(Exported(0), EntryContent(0, 100));
  EXPECT_EQ(Exported(1), large);
  EXPECT_EQ(Exported(2), small);
  EXPECT_TRUE(Exported(3).empty());
}

TEST_F(ExportE2eTest, BlockSizeZeroPutsEveryEntryAtTheStart) {
  ArchiveBuilder archive;
  archive.BlockSize(0).Plain(EntryContent(0, 40)).Plain(EntryContent(1, 24));
  WriteArchiveA(archive);
  const Bytes archiveBytes = ReadFileBytes(Folder() / "LINKDATA_A_ENG.BIN");
  EXPECT_EQ(Run({L"e", L"3", L"0", L"1"}).Output, Lines({0, 1}));
  EXPECT_EQ(Exported(0), Bytes(archiveBytes.begin(), archiveBytes.begin() + 40));
  EXPECT_EQ(Exported(1), Bytes(archiveBytes.begin(), archiveBytes.begin() + 24));
}

TEST_F(ExportE2eTest, DataPastTheEndOfTheFileReadsAsZeros) {
  ArchiveBuilder archive;
  archive.Plain(EntryContent(0, 3000)).Record({std::int64_t{1} << 40, 500, 0});
  Bytes bytes = archive.Build();
  bytes.resize(2048 + 1000);  // entry 0's data is cut after 1000 bytes; entry 1's lies far beyond
  WriteFileBytes(Folder() / "LINKDATA_A_ENG.BIN", bytes);
  EXPECT_EQ(Run({L"e", L"3", L"0", L"1"}).Output, Lines({0, 1}));
  Bytes expected = EntryContent(0, 1000);
  expected.resize(3000, 0);
  EXPECT_EQ(Exported(0), expected);
  EXPECT_EQ(Exported(1), Bytes(500, 0));
}

// An archive that claims four billion records in a few kilobytes: the records the file
// lacks are empty entries, and none of them costs memory.
TEST_F(ExportE2eTest, RecordsPastTheEndOfTheFileAreEmptyEntries) {
  ArchiveBuilder archive;
  archive.EntryCount(4000000000U).Plain(EntryContent(0, 10));
  WriteArchiveA(archive);
  EXPECT_EQ(Run({L"e", L"3", L"0", L"0"}).Output, Lines({0}));
  EXPECT_EQ(Exported(0), EntryContent(0, 10));
  EXPECT_EQ(Run({L"e", L"3", L"2147483646", L"2147483647"}).Output, Lines({2147483646, 2147483647}));
  EXPECT_TRUE(Exported(2147483646).empty());
  EXPECT_TRUE(Exported(2147483647).empty());
}

TEST_F(ExportE2eTest, ASecondRunReplacesTheFiles) {
  WriteArchiveA(ArchiveBuilder().Plain(EntryContent(0, 10)));
  fs::create_directories(Folder() / "Extracted" / "A");
  WriteFileBytes(Folder() / "Extracted" / "A" / "00000.data", EntryContent(9, 5000));
  EXPECT_EQ(Run({L"e", L"3", L"0", L"0"}).Output, Lines({0}));
  EXPECT_EQ(Exported(0), EntryContent(0, 10));
}

TEST_F(ExportE2eTest, TexturesFolderIsMadeOnlyWhenAskedFor) {
  WriteArchiveA(ArchiveBuilder().Plain(EntryContent(0, 10)));
  EXPECT_EQ(Run({L"e", L"3", L"0", L"0", L"y"}).Output, Lines({0}));
  EXPECT_TRUE(fs::is_directory(Folder() / "Extracted" / "A" / "Textures"));
}

TEST_F(ExportE2eTest, MissingArchiveMakesNoDirectory) {
  EXPECT_EQ(Run({L"e", L"3", L"0", L"10"}).Output, Console(L"文件“LINKDATA_A_ENG.BIN”不存在！\n"));
  EXPECT_TRUE(fs::is_empty(Folder()));
}

struct FailureCase : NamedCase<FailureCase> {
  std::vector<std::uint8_t> Archive;
  const wchar_t* Output;
};

class ExportFailureE2eTest : public ExportE2eTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure ends the run with its message, after the workspace has been prepared.
TEST_P(ExportFailureE2eTest, ReportsAndStops) {
  const FailureCase& c = GetParam();
  WriteFileBytes(Folder() / "LINKDATA_A_ENG.BIN", c.Archive);
  const RunOutcome outcome = Run({L"e", L"3", L"0", L"10"});
  EXPECT_EQ(outcome.ExitStatus, 0);
  EXPECT_EQ(outcome.Output, Console(TheProgram().PrintedPath(c.Output)));
  EXPECT_TRUE(fs::is_directory(Folder() / "Import" / "A"));
}

FailureCase WrongMagic() {
  return {{"WrongMagic"},
          ArchiveBuilder().Magic(0x00102A48).Plain(EntryContent(0, 10)).Build(),
          L"LINKDATA 文件格式错误！\n"};
}

FailureCase EmptyFile() { return {{"EmptyFile"}, {}, L"LINKDATA 文件格式错误！\n"}; }

FailureCase DamagedZlibRecord() {
  Bytes stored = ChunkLikeTheArchives(EntryContent(1, 1000));
  stored[10] ^= 0xFF;  // inside the zlib stream
  ArchiveBuilder archive;
  archive.Plain(EntryContent(0, 10)).Stored(stored, 1000).Plain(EntryContent(2, 10));
  return {{"DamagedZlibRecord"},
          archive.Build(),
          L"从 LINKDATA_A_ENG.BIN 中导出文件 Extracted/A/00000.data 成功！\n解压文件 00001.data 出错！\n"};
}

FailureCase PlainSizeMismatch() {
  ArchiveBuilder archive;
  archive.Stored(ChunkedEntryBuilder().PlainSize(5).Build(), 5);
  return {{"PlainSizeMismatch"}, archive.Build(), L"解压后的数据长度出错！解压文件 00000.data 出错！\n"};
}

INSTANTIATE_TEST_SUITE_P(Table, ExportFailureE2eTest,
                         ::testing::Values(WrongMagic(), EmptyFile(), DamagedZlibRecord(), PlainSizeMismatch()),
                         CaseName());

TEST_F(ExportE2eTest, ArchiveThatCannotBeOpened) {
  fs::create_directory(Folder() / "LINKDATA_A_ENG.BIN");
  EXPECT_EQ(Run({L"e", L"3", L"0", L"0"}).Output, Console(L"打开文件失败！\n"));
  EXPECT_TRUE(fs::is_directory(Folder() / "Extracted" / "A"));
}

TEST_F(ExportE2eTest, EntryFileThatCannotBeCreatedEndsTheRun) {
  WriteArchiveA(ArchiveBuilder().Plain(EntryContent(0, 10)).Plain(EntryContent(1, 10)).Plain(EntryContent(2, 10)));
  fs::create_directories(Folder() / "Extracted" / "A" / "00001.data");
  EXPECT_EQ(Run({L"e", L"3", L"0", L"2"}).Output, Lines({0}) + Console(L"创建文件失败！\n"));
  EXPECT_FALSE(fs::exists(Folder() / "Extracted" / "A" / "00002.data"));
}

// Entry 1 compressed, of 70000 bytes; entry 0 and the many behind entry 1 small and plain,
// so that files of later entries are under way when entry 1's fails.
ArchiveBuilder EntryTooLargeForTheRoomLeft() {
  ArchiveBuilder archive;
  archive.Plain(EntryContent(0, 1000)).Compressed(EntryContent(1, 70000));
  for (std::uint32_t entry = 2; entry < 40; ++entry) archive.Plain(EntryContent(entry, 10));
  return archive;
}

TEST_F(ExportE2eTest, EntryFileCutShortByAFullDiskIsRemoved) {
  WriteArchiveA(EntryTooLargeForTheRoomLeft());
  const FullFileSystem disk(Folder() / "Extracted" / "A", 65536);  // room for entry 0, not for entry 1
  if (!disk.Mounted()) GTEST_SKIP() << "a file system of its own can only be mounted as root";
  ExpectRunEndedAtTheCutEntry(Run({L"e", L"3", L"0", L"39"}));
}

// The same write failure met through a file-size limit, which needs no root.
TEST_F(ExportE2eTest, EntryFileCutShortByAFileSizeLimitIsRemoved) {
  WriteArchiveA(EntryTooLargeForTheRoomLeft());
  Restrictions restrictions;
  restrictions.FileSizeLimit = 65536;  // above the archive's size, below entry 1's
  ExpectRunEndedAtTheCutEntry(RunProgram({L"e", L"3", L"0", L"39"}, Folder(), restrictions));
}

}  // namespace
}  // namespace ldporter::testing
