// The same runs on one processor and on every processor the tests may use. The program
// spreads its decoding and encoding over the processors it may use; what it prints and
// writes must be the same whatever their number, failures included.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/case_name.h"
#include "support/program_runner.h"
#include "support/sample_archive.h"
#include "support/sample_content.h"
#include "support/temp_dir.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kEntries = 60;

// Every file below `root` by its path from there, with its bytes.
std::map<std::string, Bytes> FilesBelow(const fs::path& root) {
  std::map<std::string, Bytes> files;
  for (const auto& item : fs::recursive_directory_iterator(root)) {
    if (item.is_regular_file()) files[fs::relative(item.path(), root).string()] = ReadFileBytes(item.path());
  }
  return files;
}

Restrictions OnOneProcessor() {
  Restrictions restrictions;
  restrictions.Processors = {FirstAvailableProcessor()};
  return restrictions;
}

enum class DamageKind { kNone, kBadRecord, kLengthMismatch };

// What a run left behind: its console output and every file of its folder.
struct RunResult {
  RunOutcome Outcome;
  std::map<std::string, Bytes> Files;
};

// Exports every entry of the archive, with textures, in a folder of its own.
RunResult ExportAll(const Bytes& archive, const Restrictions& restrictions) {
  const TempDir folder;
  WriteFileBytes(folder.Path() / "LINKDATA_A_ENG.BIN", archive);
  RunOutcome outcome = RunProgram({L"e", L"3", L"0", L"1000", L"y"}, folder.Path(), restrictions);
  return {std::move(outcome), FilesBelow(folder.Path())};
}

// The demo's archive (textures, sub-file tables, plain and empty entries), then entries
// from a few bytes to a few hundred kilobytes, so that many are decoded at once; with
// damage, entry 37 does not decode, and the entries behind it would.
ArchiveBuilder ManyEntries(DamageKind damage) {
  ArchiveBuilder archive = SampleArchive();
  const std::uint32_t first = static_cast<std::uint32_t>(archive.Records().size());
  for (std::uint32_t entry = first; entry < kEntries; ++entry) {
    const std::size_t size = 100 + (std::size_t{entry} * 7919 % 23) * 17000;
    if (entry == 37 && damage == DamageKind::kBadRecord) {
      Bytes stream = ZlibCompress(TextContent(size, entry));
      stream.back() ^= 0xFF;  // the checksum no longer matches
      archive.Stored(ChunkedEntryBuilder()
                         .Zlib(MeshContent(40000, entry))
                         .Raw(static_cast<std::uint32_t>(stream.size()), stream)
                         .Build(),
                     1);
    } else if (entry == 37 && damage == DamageKind::kLengthMismatch) {
      archive.Stored(ChunkedEntryBuilder().Zlib(MeshContent(40000, entry)).PlainSize(39999).Build(), 1);
    } else if (entry % 4 == 3) {
      archive.Plain(BlockContent(size, entry));
    } else {
      archive.Compressed(entry % 2 == 0 ? MeshContent(size, entry) : TextContent(size, entry));
    }
  }
  return archive;
}

struct ExportCase : NamedCase<ExportCase> {
  DamageKind Damage;
  const wchar_t* FailureLine;  // printed last; without damage, the line of the last entry is
};

class ExportOnProcessorsE2eTest : public ::testing::TestWithParam<ExportCase> {};

TEST_P(ExportOnProcessorsE2eTest, OneProcessorAndAllPrintAndWriteTheSame) {
  const ExportCase& c = GetParam();
  const Bytes archive = ManyEntries(c.Damage).Build();
  const RunResult one = ExportAll(archive, OnOneProcessor());
  const RunResult all = ExportAll(archive, {});
  ASSERT_EQ(one.Outcome.ExitStatus, 0) << one.Outcome.Errors;
  ASSERT_EQ(all.Outcome.ExitStatus, 0) << all.Outcome.Errors;
  const std::wstring lastLine =
      c.FailureLine != nullptr
          ? std::wstring(c.FailureLine)
          : L"从 LINKDATA_A_ENG.BIN 中导出文件 " + TheProgram().PrintedPath(L"Extracted/A/00059.data") + L" 成功！\n";
  EXPECT_TRUE(one.Outcome.Output.ends_with(TheProgram().ConsoleBytes(lastLine))) << one.Outcome.Output;
  EXPECT_EQ(all.Outcome.Output, one.Outcome.Output);
  EXPECT_EQ(all.Files, one.Files);
  // Nothing of the entries behind a failure reaches the disk.
  std::size_t entryFiles = 0;
  for (const auto& item : all.Files) entryFiles += fs::path(item.first).parent_path() == fs::path("Extracted") / "A";
  EXPECT_EQ(entryFiles, c.Damage == DamageKind::kNone ? kEntries : 37);
}

const ExportCase kExportCases[] = {
    {{"EveryEntryDecodes"}, DamageKind::kNone, nullptr},
    {{"AnEntryWithABadRecord"}, DamageKind::kBadRecord, L"解压文件 00037.data 出错！\n"},
    {{"AnEntryOfTheWrongLength"}, DamageKind::kLengthMismatch, L"解压后的数据长度出错！解压文件 00037.data 出错！\n"},
};
INSTANTIATE_TEST_SUITE_P(Archives, ExportOnProcessorsE2eTest, ::testing::ValuesIn(kExportCases), CaseName());

// An address space with room for the stacks of a few threads only: the program works with
// the threads that start, and prints and writes what it does with all of them.
TEST(ThreadShortageE2eTest, ExportRunsWithTheThreadsThatStart) {
  if (TheProgram().UnderWine()) GTEST_SKIP() << "wine cannot run in a limited address space";
  if (TheProgram().Sanitized()) GTEST_SKIP() << "a sanitized program cannot start in a limited address space";
  const Bytes archive = ManyEntries(DamageKind::kNone).Build();
  Restrictions fewThreads;
  fewThreads.AddressSpaceLimit = std::uint64_t{40} << 20;
  const RunResult few = ExportAll(archive, fewThreads);
  const RunResult all = ExportAll(archive, {});
  ASSERT_EQ(few.Outcome.ExitStatus, 0) << few.Outcome.Errors;
  EXPECT_EQ(few.Outcome.Output, all.Outcome.Output);
  EXPECT_EQ(few.Files, all.Files);
}

struct ImportCase : NamedCase<ImportCase> {
  bool WithAnEmptyFileOfACompressedEntry;
};

class ImportOnProcessorsE2eTest : public ::testing::TestWithParam<ImportCase> {
 protected:
  static RunResult Import(const Bytes& archive, const std::map<std::string, Bytes>& files,
                          const Restrictions& restrictions) {
    const TempDir folder;
    WriteFileBytes(folder.Path() / "LINKDATA_A_ENG.BIN", archive);
    fs::create_directories(folder.Path() / "Import" / "A");
    for (const auto& [name, content] : files) WriteFileBytes(folder.Path() / "Import" / "A" / name, content);
    RunOutcome outcome = RunProgram({L"i", L"3"}, folder.Path(), restrictions);
    return {std::move(outcome), FilesBelow(folder.Path())};
  }
};

// Files in place and appended, compressed and plain, of one piece to many.
TEST_P(ImportOnProcessorsE2eTest, OneProcessorAndAllPrintAndWriteTheSame) {
  const ArchiveBuilder builder = ManyEntries(DamageKind::kNone);
  const std::vector<BuiltRecord> records = builder.Records();
  std::map<std::string, Bytes> files;
  for (std::uint32_t entry = 11; entry < kEntries; entry += 3) {
    const std::size_t size = records[entry].UnpackedSize != 0 ? records[entry].UnpackedSize : records[entry].StoredSize;
    // Some a little shorter, some far longer than before.
    const std::size_t newSize = entry % 2 == 0 ? size - size / 8 : size * 3 + 5000;
    files["000" + std::to_string(entry) + ".data"] =
        entry % 5 == 0 ? NoiseContent(newSize, entry) : TextContent(newSize, entry + 100);
  }
  if (GetParam().WithAnEmptyFileOfACompressedEntry) files["00040.data"] = {};
  const Bytes archive = builder.Build();
  const RunResult one = Import(archive, files, OnOneProcessor());
  const RunResult all = Import(archive, files, {});
  ASSERT_EQ(one.Outcome.ExitStatus, 0) << one.Outcome.Errors;
  ASSERT_EQ(all.Outcome.ExitStatus, 0) << all.Outcome.Errors;
  EXPECT_EQ(all.Outcome.Output, one.Outcome.Output);
  EXPECT_EQ(all.Files, one.Files);
  EXPECT_NE(one.Files.at("LINKDATA_A_ENG.BIN"), archive);
  const std::string failure = TheProgram().ConsoleBytes(L"00040.data 文件压缩失败！\n");
  EXPECT_EQ(one.Outcome.Output.find(failure) != std::string::npos, GetParam().WithAnEmptyFileOfACompressedEntry);
}

const ImportCase kImportCases[] = {
    {{"EveryFileImports"}, false},
    {{"AFileThatCannotBeEncoded"}, true},
};
INSTANTIATE_TEST_SUITE_P(Files, ImportOnProcessorsE2eTest, ::testing::ValuesIn(kImportCases), CaseName());

}  // namespace
}  // namespace ldporter::testing
