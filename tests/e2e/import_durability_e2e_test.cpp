// Import under a tracer (Linux): the order of its writes to the archive as the system sees
// them (a file's data, then a flush to the disk, then its record; a flush at the end), and
// an interrupt delivered from inside a file's writes, which ends the run with that file
// whole and the next one not begun.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "e2e/system_call_trace.h"
#include "support/case_name.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

// Entries 0 to 2 plain, of 100 bytes each at blocks 1 to 3; files for 0 (in place) and
// 1 and 2 (too long for their slots, so appended).
ArchiveBuilder ThreeEntries() {
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF);
  for (std::uint32_t entry = 0; entry < 3; ++entry) builder.Plain(TextContent(100, 40 + entry));
  return builder;
}

const std::vector<ImportFile>& Files() {
  static const std::vector<ImportFile> kFiles = {
      {"0.data", TextContent(50, 50)}, {"1.data", TextContent(5000, 51)}, {"2.data", TextContent(3000, 52)}};
  return kFiles;
}

class ImportDurabilityTest : public ImportWorkspace {
 protected:
  void SetUp() override {
    if (TheProgram().UnderWine()) GTEST_SKIP() << "the system calls of the Windows programs are wine's";
    WriteArchive(ThreeEntries().Build());
    for (const ImportFile& file : Files()) PutImportFile(file);
  }

  // `i 3` under strace with `options`.
  RunOutcome RunTraced(const std::vector<std::string>& options) const {
    Launch launch;
    launch.Prefix = {"strace", "-f", "-qq", "-o", (Folder() / "trace.log").string()};
    launch.Prefix.insert(launch.Prefix.end(), options.begin(), options.end());
    return RunProgram({L"i", L"3"}, Folder(), launch);
  }

  // The files in the order the run took them, from its lines.
  std::vector<std::string> TakenOrder(const std::string& output) const {
    std::vector<std::string> order;
    for (const ImportFile& file : Files()) {
      const std::size_t at = output.find(" " + file.Name + " ");
      if (at != std::string::npos) order.push_back(file.Name);
    }
    std::sort(order.begin(), order.end(), [&](const std::string& a, const std::string& b) {
      return output.find(" " + a + " ") < output.find(" " + b + " ");
    });
    return order;
  }
};

TEST_F(ImportDurabilityTest, EachFilesDataReachesTheDiskBeforeItsRecord) {
  // Its leak check at the end fails the run; the interrupted runs end before it.
  if (TheProgram().Sanitized()) GTEST_SKIP() << "LeakSanitizer does not work under a tracer";
  const RunOutcome outcome = RunTraced({"-e", "trace=pwrite64,fdatasync,fsync"});
  ASSERT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const std::vector<std::string> order = TakenOrder(outcome.Output);
  ASSERT_EQ(order.size(), 3U) << outcome.Output;
  const std::vector<TracedCall> calls = ReadSystemCallTrace(Folder() / "trace.log");
  // Three calls a file: its data, the flush, its record; and the flush at the end.
  ASSERT_EQ(calls.size(), 3 * 3 + 1) << "calls traced: " << calls.size();
  for (std::size_t i = 0; i < order.size(); ++i) {
    const std::uint32_t entry = static_cast<std::uint32_t>(order[i][0] - '0');
    const BuiltRecord record = ReadRecord(Archive(), entry);
    const TracedCall& data = calls[3 * i];
    EXPECT_EQ(data.Name, "pwrite64");
    EXPECT_EQ(data.At, static_cast<std::uint64_t>(record.Offset) * 2048) << order[i];
    // In place the file's bytes; appended, the file padded to a block.
    EXPECT_EQ(data.Length, entry == 0 ? 50U : (record.StoredSize + 2047) / 2048 * 2048) << order[i];
    EXPECT_EQ(calls[3 * i + 1].Name, "fdatasync") << order[i];
    EXPECT_EQ(calls[3 * i + 2].Name, "pwrite64") << order[i];
    EXPECT_EQ(calls[3 * i + 2].At, 16 + 16 * std::uint64_t{entry}) << order[i];
    EXPECT_EQ(calls[3 * i + 2].Length, 16U) << order[i];
  }
  EXPECT_EQ(calls.back().Name, "fdatasync");
}

// A run that ends early still flushes what it wrote, once, after the last record; one
// that wrote nothing does not flush at all. Entry 1 is compressed, and its empty file
// cannot be encoded: the run ends there, after 0.data or before it.
TEST_F(ImportDurabilityTest, ARunThatEndsEarlyFlushesItsLastRecord) {
  if (TheProgram().Sanitized()) GTEST_SKIP() << "LeakSanitizer does not work under a tracer";
  ArchiveBuilder builder;
  builder.Reserved(0xDEADBEEF).Plain(TextContent(100, 40)).Compressed(TextContent(5000, 41));
  WriteArchive(builder.Build());
  std::filesystem::remove_all(ImportDir());
  PutImportFile({"0.data", TextContent(50, 50)});
  PutImportFile({"1.data", {}});
  const RunOutcome outcome = RunTraced({"-e", "trace=pwrite64,fdatasync,fsync"});
  ASSERT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  ASSERT_NE(outcome.Output.find("1.data"), std::string::npos) << outcome.Output;
  const std::vector<TracedCall> calls = ReadSystemCallTrace(Folder() / "trace.log");
  if (outcome.Output.find(" 0.data ") == std::string::npos) {
    EXPECT_TRUE(calls.empty()) << "calls traced: " << calls.size();
    return;
  }
  // The data, its flush, the record, and the flush at the end.
  ASSERT_EQ(calls.size(), 4U);
  EXPECT_EQ(calls[2].Name, "pwrite64");
  EXPECT_EQ(calls[2].At, 16U) << "entry 0's record";
  EXPECT_EQ(calls[3].Name, "fdatasync");
}

struct InterruptCase : NamedCase<InterruptCase> {
  int Write = 0;  // the write (counted from 1) on whose entry SIGINT comes
};

class ImportInterruptTest : public ImportDurabilityTest, public ::testing::WithParamInterface<InterruptCase> {};

// The second file's data write is the third write of the run, its record the fourth.
TEST_P(ImportInterruptTest, EndsWithTheFileWholeAndTheNextNotBegun) {
  const RunOutcome outcome = RunTraced({"-e", "trace=pwrite64,fdatasync,fsync", "-e",
                                        "inject=pwrite64:signal=INT:when=" + std::to_string(GetParam().Write)});
  EXPECT_EQ(outcome.Signal, SIGINT) << "exit status " << outcome.ExitStatus << "; " << outcome.Errors;
  const std::vector<std::string> order = TakenOrder(outcome.Output);
  ASSERT_EQ(order.size(), 2U) << outcome.Output;
  // No wait for a key after the interrupted line.
  EXPECT_TRUE(outcome.Output.ends_with(TheProgram().ConsoleBytes(L"导入被中断，之后的文件未导入！\n")))
      << outcome.Output;
  const Bytes archive = Archive();
  for (const ImportFile& file : Files()) {
    const std::uint32_t entry = static_cast<std::uint32_t>(file.Name[0] - '0');
    const bool taken = std::find(order.begin(), order.end(), file.Name) != order.end();
    const std::optional<Bytes> exported = ExportEntry(entry);
    ASSERT_TRUE(exported) << file.Name;
    // A file taken is whole; the one after it was not begun: its entry holds what it held.
    EXPECT_EQ(*exported, taken ? file.Content : TextContent(100, 40 + entry)) << file.Name;
  }
  // Two files of three calls each, then the flush of the second one's record.
  const std::vector<TracedCall> calls = ReadSystemCallTrace(Folder() / "trace.log");
  ASSERT_EQ(calls.size(), 2 * 3 + 1) << "calls traced: " << calls.size();
  EXPECT_EQ(calls[5].Name, "pwrite64");
  EXPECT_EQ(calls[6].Name, "fdatasync") << "the last record is flushed before the run ends";
}

INSTANTIATE_TEST_SUITE_P(Writes, ImportInterruptTest,
                         ::testing::Values(InterruptCase{{"DuringTheData"}, 3}, InterruptCase{{"DuringTheRecord"}, 4}),
                         CaseName());

}  // namespace
}  // namespace ldporter::testing
