// An export asked to stop ends before the entry it was asked at, with every file before
// that entry written whole and told, and no file of an entry after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/export.h"
#include "support/archive_builder.h"
#include "support/sample_content.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

constexpr std::uint32_t kEntries = 40;

// Stops when asked before entry StopAt (never, when StopAt is past the range).
class StoppingReporter final : public ExportReporter {
 public:
  explicit StoppingReporter(std::uint32_t stopAt) : stopAt_(stopAt) {}

  void EntryExported(std::uint32_t entry, const std::wstring&) override { Exported.push_back(entry); }
  void TextureFailed(TextureFailure) override {}
  bool StopRequested() override { return asked_++ == stopAt_; }

  std::vector<std::uint32_t> Exported;

 private:
  const std::uint32_t stopAt_;
  std::uint32_t asked_ = 0;
};

class ExportStopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Compressed entries large enough to be decoded and written while later ones are
    // read, among plain ones, which are copied from the archive.
    testing::ArchiveBuilder builder;
    for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
      const testing::Bytes content = testing::TextContent(entry % 3 == 0 ? 300000 : 5000, entry);
      if (entry % 4 == 1) {
        builder.Plain(content);
      } else {
        builder.Compressed(content);
      }
    }
    builder.WriteTo(dir_.Path() / "LINKDATA_A_ENG.BIN");
  }

  ExportEnding Export(const std::filesystem::path& folder, StoppingReporter& reporter) {
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(dir_.Path() / "LINKDATA_A_ENG.BIN", folder / "LINKDATA_A_ENG.BIN");
    ExportRequest request;
    request.ArchivePath = (folder / "LINKDATA_A_ENG.BIN").wstring();
    request.Folders = WorkspaceOf(folder.wstring(), L"A");
    request.First = 0;
    request.Last = kEntries - 1;
    return RunExport(request, reporter);
  }

  static std::filesystem::path EntryFile(const std::filesystem::path& folder, std::uint32_t entry) {
    return folder / "Extracted" / "A" / EntryFileName(entry);
  }

  testing::TempDir dir_;
};

TEST_F(ExportStopTest, EndsBeforeTheEntryItWasAskedAtWithTheFilesBeforeItWhole) {
  StoppingReporter never(kEntries);
  const std::filesystem::path whole = dir_.Path() / "whole";
  ASSERT_EQ(Export(whole, never).Why, ExportEnding::Reason::kFinished);
  for (const std::uint32_t stopAt : {0u, 1u, 17u, kEntries - 1}) {
    StoppingReporter reporter(stopAt);
    const std::filesystem::path folder = dir_.Path() / ("stopped" + std::to_string(stopAt));
    const ExportEnding ending = Export(folder, reporter);
    EXPECT_EQ(ending.Why, ExportEnding::Reason::kStopped) << stopAt;
    EXPECT_EQ(ending.Entry, stopAt);
    std::vector<std::uint32_t> before(stopAt);
    for (std::uint32_t entry = 0; entry < stopAt; ++entry) before[entry] = entry;
    EXPECT_EQ(reporter.Exported, before) << stopAt;
    for (std::uint32_t entry = 0; entry < kEntries; ++entry) {
      if (entry < stopAt) {
        EXPECT_EQ(testing::ReadFileBytes(EntryFile(folder, entry)), testing::ReadFileBytes(EntryFile(whole, entry)))
            << stopAt << ": entry " << entry;
      } else {
        EXPECT_FALSE(std::filesystem::exists(EntryFile(folder, entry))) << stopAt << ": entry " << entry;
      }
    }
  }
}

}  // namespace
}  // namespace ldporter
