// Import meeting real faults: writes cut off by a file-size limit, an archive that its
// permissions make read-only, an entry file too large for the records, memory that runs
// out. The program runs under each limit for real; nothing is mocked.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/import_workspace.h"
#include "support/case_name.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// Entries: 0 plain, 3000 bytes; 1 compressed, 3000 bytes; 2 plain, 100 bytes.
Bytes SmallArchive() {
  return ArchiveBuilder()
      .Reserved(0xCAFEF00D)
      .Plain(TextContent(3000, 40))
      .Compressed(TextContent(3000, 41))
      .Plain(TextContent(100, 42))
      .Build();
}

Restrictions FileSizeLimit(std::uint64_t limit) {
  Restrictions restrictions;
  restrictions.FileSizeLimit = limit;
  return restrictions;
}

Bytes Unaligned(Bytes archive) {
  archive.insert(archive.end(), 100, 0xEE);
  return archive;
}

struct WriteFaultCase : NamedCase<WriteFaultCase> {
  Bytes Archive;
  ImportFile File;
  std::uint32_t Entry;
  Bytes OldContent;
  std::uint64_t LimitPastTheEnd;  // the file-size limit, in bytes past the archive's end
};

class ImportWriteFaultE2eTest : public ImportWorkspace, public ::testing::WithParamInterface<WriteFaultCase> {};

// The data goes first and the record last, so an append that fails leaves the entry as
// it was: the archive up to its old end is untouched and the entry exports its old content.
TEST_P(ImportWriteFaultE2eTest, FailedAppendLeavesTheEntryAsItWas) {
  const WriteFaultCase& c = GetParam();
  WriteArchive(c.Archive);
  PutImportFile(c.File);
  const std::uint64_t limit = c.Archive.size() + c.LimitPastTheEnd;

  const RunOutcome outcome = RunImport(FileSizeLimit(limit));
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Output, ImportOutput(FileMessage(c.File.Name, L" 写入 LINKDATA 文件出错！\n")));
  // What fitted below the limit was written: the writes went as far as they could.
  const Bytes after = Archive();
  ASSERT_EQ(after.size(), limit);
  EXPECT_TRUE(std::equal(c.Archive.begin(), c.Archive.end(), after.begin()));
  EXPECT_EQ(ExportEntry(c.Entry), c.OldContent);
}

INSTANTIATE_TEST_SUITE_P(Table, ImportWriteFaultE2eTest,
                         ::testing::Values(WriteFaultCase{{"AppendAtTheLimit"},
                                                          SmallArchive(),
                                                          {"00000.data", TextContent(7000, 43)},
                                                          0,
                                                          TextContent(3000, 40),
                                                          0},
                                           WriteFaultCase{{"AppendCrossingTheLimit"},
                                                          SmallArchive(),
                                                          {"00000.data", TextContent(7000, 43)},
                                                          0,
                                                          TextContent(3000, 40),
                                                          3000},
                                           WriteFaultCase{{"CompressedAppendCrossingTheLimit"},
                                                          SmallArchive(),
                                                          {"00001.data", NoiseContent(10000, 44)},
                                                          1,
                                                          TextContent(3000, 41),
                                                          4096},
                                           WriteFaultCase{{"PaddingAtTheLimit"},
                                                          Unaligned(SmallArchive()),
                                                          {"00002.data", TextContent(7000, 45)},
                                                          2,
                                                          TextContent(100, 42),
                                                          0},
                                           WriteFaultCase{{"PaddingCrossingTheLimit"},
                                                          Unaligned(SmallArchive()),
                                                          {"00002.data", TextContent(7000, 45)},
                                                          2,
                                                          TextContent(100, 42),
                                                          1000}),
                         CaseName());

class ImportFaultE2eTest : public ImportWorkspace {};

// Writing in place under the limit still works: only what lies beyond it fails.
TEST_F(ImportFaultE2eTest, InPlaceWriteBelowTheLimitSucceeds) {
  const Bytes archive = SmallArchive();
  WriteArchive(archive);
  const Bytes content = TextContent(2000, 46);
  PutImportFile({"00000.data", content});
  const RunOutcome outcome = RunImport(FileSizeLimit(archive.size()));
  EXPECT_EQ(outcome.Output, ImportOutput(ImportedLine(kPlainInPlace, "00000.data")));
  EXPECT_EQ(Archive().size(), archive.size());
  EXPECT_EQ(ExportEntry(0), content);
}

// Root may write any file whatever its permissions; the program runs without that power
// here, as every other user does, so that the permissions hold. The archive is opened for
// writing even when every name is skipped.
TEST_F(ImportFaultE2eTest, ReadOnlyArchiveIsNotOpenedForWriting) {
  const Bytes archive = SmallArchive();
  for (const char* name : {"00000.data", "x.data"}) {
    SCOPED_TRACE(name);
    WriteArchive(archive);
    fs::permissions(ArchivePath(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::remove_all(ImportDir());
    PutImportFile({name, TextContent(20, 47)});
    Restrictions restrictions;
    restrictions.KeepFilePermissions = true;
    const RunOutcome outcome = RunImport(restrictions);
    EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
    EXPECT_EQ(outcome.Output, ImportOutput(L"打开 LINKDATA 文件失败！\n"));
    EXPECT_EQ(Archive(), archive);
    fs::remove(ArchivePath());
  }
}

// A FIFO in the import folder would make the open wait for a writer forever: it is a file
// that cannot be opened, and the run ends there.
TEST_F(ImportFaultE2eTest, FifoIsAFileThatCannotBeOpened) {
  const Bytes archive = SmallArchive();
  WriteArchive(archive);
  fs::create_directories(ImportDir());
  ASSERT_EQ(mkfifo((ImportDir() / "00000.data").c_str(), 0600), 0);
  const RunOutcome outcome = RunImport();
  EXPECT_EQ(outcome.Output, ImportOutput(FileMessage("00000.data", L" 文件打开失败！\n")));
  EXPECT_EQ(Archive(), archive);
}

// A file of 4 GiB does not fit the records' 32-bit sizes: nothing of it is written and the
// run ends there, as for a file that cannot be encoded. The file is sparse and never read.
TEST_F(ImportFaultE2eTest, FileOfFourGibibytesEndsTheRun) {
  const Bytes archive = SmallArchive();
  WriteArchive(archive);
  PutImportFile({"00002.data", {}});
  fs::resize_file(ImportDir() / "00002.data", std::uint64_t{1} << 32);
  const Bytes content = TextContent(50, 48);
  PutImportFile({"00000.data", content});

  const RunOutcome outcome = RunImport();
  const std::wstring tooLarge = FileMessage("00002.data", L" 文件太大，无法导入！\n");
  if (outcome.Output == ImportOutput(tooLarge)) {
    EXPECT_EQ(Archive(), archive) << "the large file came first and ended the run";
  } else {
    EXPECT_EQ(outcome.Output, ImportOutput(ImportedLine(kPlainInPlace, "00000.data") + tooLarge));
    EXPECT_EQ(ExportEntry(0), content);
  }
  EXPECT_EQ(ExportEntry(2), TextContent(100, 42));
}

// A buffer that cannot be had ends the run with the out-of-memory message. Natively the
// address space is limited; the XP build's 32-bit address space cannot hold the file.
TEST_F(ImportFaultE2eTest, FileThatDoesNotFitInMemoryEndsTheRun) {
  Restrictions restrictions;
  std::uint64_t fileLength = std::uint64_t{1} << 30;
  if (TheProgram().Sanitized()) GTEST_SKIP() << "a sanitized program cannot start in a limited address space";
  if (!TheProgram().UnderWine()) {
    restrictions.AddressSpaceLimit = std::uint64_t{256} << 20;
  } else if (TheProgram().WineArch == "win32") {
    fileLength = std::uint64_t{7} << 29;  // 3.5 GiB
  } else {
    GTEST_SKIP() << "a 64-bit Windows build gets the memory, and wine cannot run in a limited address space";
  }
  const Bytes archive = SmallArchive();
  WriteArchive(archive);
  PutImportFile({"00000.data", {}});
  fs::resize_file(ImportDir() / "00000.data", fileLength);
  const RunOutcome outcome = RunImport(restrictions);
  EXPECT_EQ(outcome.Output, ImportOutput(L"内存不足！\n"));
  EXPECT_EQ(Archive(), archive);
}

}  // namespace
}  // namespace ldporter::testing
