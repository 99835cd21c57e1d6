// A console whose reader goes away, as `ldporter e 3 0 999999 | head -n 1` leaves it: the
// run still goes on to its end, writes every file and exits with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/import_workspace.h"
#include "support/sample_content.h"

namespace ldporter::testing {
namespace {

// Enough entries that their lines far outrun what a pipe holds.
constexpr std::uint32_t kEntries = 3000;

// Plain entries of a few dozen bytes, each in a slot of its own; `version` 1 is what
// import writes over version 0.
Bytes Content(std::uint32_t entry, std::uint32_t version) {
  return TextContent(40 + entry % 50 + version * 20, entry * 2 + version);
}

ArchiveBuilder ManySmallEntries() {
  ArchiveBuilder builder;
  builder.Reserved(0xC0FFEE00);
  for (std::uint32_t entry = 0; entry < kEntries; ++entry) builder.Plain(Content(entry, 0));
  return builder;
}

class ConsoleReaderGoneE2eTest : public ImportWorkspace {
 protected:
  // Runs the program, reads its first line of output and closes the output.
  RunOutcome RunWithReaderGoneAfterFirstLine(const std::vector<std::wstring>& arguments) const {
    RunningProgram running(arguments, Folder(), /*holdStdinOpen=*/false);
    EXPECT_TRUE(running.CloseOutputAfterFirstLine(std::chrono::seconds(60)));
    return running.Finish();
  }
};

TEST_F(ConsoleReaderGoneE2eTest, ExportGoesOnToTheEnd) {
  WriteArchive(ManySmallEntries().Build());
  const RunOutcome outcome = RunWithReaderGoneAfterFirstLine({L"e", L"3", L"0", L"999999"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const std::wstring firstLine =
      L"从 LINKDATA_A_ENG.BIN 中导出文件 " + TheProgram().PrintedPath(L"Extracted/A/00000.data") + L" 成功！\n";
  EXPECT_TRUE(outcome.Output.starts_with(TheProgram().ConsoleBytes(firstLine))) << outcome.Output;
  std::vector<std::uint32_t> wrong;
  for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
    const std::filesystem::path file = Folder() / "Extracted" / "A" / EntryFileName(entry);
    if (!std::filesystem::is_regular_file(file) || ReadFileBytes(file) != Content(entry, 0)) wrong.push_back(entry);
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " entry files missing or wrong, the first " << wrong.front();
}

TEST_F(ConsoleReaderGoneE2eTest, ImportGoesOnToTheEnd) {
  const ArchiveBuilder builder = ManySmallEntries();
  const std::vector<BuiltRecord> records = builder.Records();
  ArchiveEdit after(builder.Build());
  WriteArchive(after.Result());
  for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
    const Bytes content = Content(entry, 1);
    PutImportFile({EntryFileName(entry), content});
    const BuiltRecord& old = records[entry];
    after.Overwrite(static_cast<std::uint64_t>(old.Offset) * 2048, content)
        .SetRecord(entry, {old.Offset, static_cast<std::uint32_t>(content.size()), 0});
  }
  const RunOutcome outcome = RunWithReaderGoneAfterFirstLine({L"i", L"3"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_TRUE(outcome.Output.starts_with(TheProgram().ConsoleBytes(L"向 LINKDATA_A_ENG.BIN 中导入未压缩文件 ")))
      << outcome.Output;
  EXPECT_TRUE(Archive() == after.Result()) << "the archive is not what importing every file gives";
}

}  // namespace
}  // namespace ldporter::testing
