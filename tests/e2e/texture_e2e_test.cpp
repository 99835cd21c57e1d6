// Export with textures end to end: which containers are found, where their DDS files go,
// and what independent DDS readers see in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/archive_builder.h"
#include "support/dds_reader.h"
#include "support/program_runner.h"
#include "support/sample_archive.h"
#include "support/sub_file_table_builder.h"
#include "support/temp_dir.h"
#include "support/texture_container_builder.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// A red, green, blue DXT1 chain of 16×8 and a 2×1 RGBA texture of one white, one black pixel.
Bytes TwoTextureContainer() {
  const Bytes levels[] = {SolidDxt1Block(kRgb565Red), SolidDxt1Block(kRgb565Green), SolidDxt1Block(kRgb565Blue)};
  Bytes rgba = Rgba32Pixel(255, 255, 255, 255);
  const Bytes black = Rgba32Pixel(0, 0, 0, 255);
  rgba.insert(rgba.end(), black.begin(), black.end());
  return TextureContainerBuilder()
      .Add(MakeTexture(6, 4, 3, 3, SolidMipChain(16, 8, levels)))
      .Add(MakeTexture(1, 1, 0, 1, rgba))
      .Build();
}

const char* const kDxt1Seen = "16 8 3 DXT1 ff0000ff 00ff00ff 0000ffff";
const char* const kRgbaSeen = "2 1 0 RGBA ffffffff 000000ff";

// A DXT5 texture of one 4×4 level, half-transparent blue.
Bytes OneTextureContainer() {
  const Bytes level[] = {SolidDxt5Block(0x80, kRgb565Blue)};
  return TextureContainerBuilder().Add(MakeTexture(8, 2, 2, 1, SolidMipChain(4, 4, level))).Build();
}

const char* const kDxt5Seen = "4 4 1 DXT5 0000ff80";

class TextureE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Bytes blob(300, 0x5A);
    const Bytes subFiles[] = {OneTextureContainer(), blob, TwoTextureContainer()};
    ArchiveBuilder archive;
    archive.Compressed(TwoTextureContainer());   // entry 0: the entry is the container
    archive.Compressed(SubFileTable(subFiles));  // entry 1: containers at 0 and 2
    archive.Plain(TwoTextureContainer());        // entry 2: plain, never looked into
    archive.WriteTo(folder_.Path() / "LINKDATA_A_ENG.BIN");
  }

  fs::path Textures() const { return folder_.Path() / "Extracted" / "A" / "Textures"; }

  std::string SuccessLines(int entries) const {
    std::wstring text;
    for (int entry = 0; entry < entries; ++entry) {
      text += L"从 LINKDATA_A_ENG.BIN 中导出文件 " +
              TheProgram().PrintedPath(L"Extracted/A/0000" + std::to_wstring(entry) + L".data") + L" 成功！\n";
    }
    return TheProgram().ConsoleBytes(text);
  }

  std::vector<std::string> FilesUnderTextures() const {
    std::vector<std::string> files;
    for (const auto& item : fs::recursive_directory_iterator(Textures())) {
      if (item.is_regular_file()) files.push_back(fs::relative(item.path(), Textures()).generic_string());
    }
    std::sort(files.begin(), files.end());
    return files;
  }

  void ExpectReadersSee(const std::string& file, const char* expected) const {
    const DdsReaderVerdict verdict = CheckWithDdsReaders(Textures() / file, expected);
    EXPECT_EQ(verdict.ExitCode, 0) << file << ": " << verdict.Output;
  }

  TempDir folder_;
};

TEST_F(TextureE2eTest, WritesEveryTextureOfTheCompressedEntries) {
  const RunOutcome outcome = RunProgram({L"e", L"3", L"0", L"2", L"y"}, folder_.Path());
  EXPECT_EQ(outcome.Output, SuccessLines(3));
  EXPECT_EQ(FilesUnderTextures(),
            (std::vector<std::string>{"0/0_0.dds", "0/0_1.dds", "1/0_0.dds", "1/2_0.dds", "1/2_1.dds"}));
  ExpectReadersSee("0/0_0.dds", kDxt1Seen);
  ExpectReadersSee("0/0_1.dds", kRgbaSeen);
  ExpectReadersSee("1/0_0.dds", kDxt5Seen);
  ExpectReadersSee("1/2_0.dds", kDxt1Seen);
  ExpectReadersSee("1/2_1.dds", kRgbaSeen);
  // The entries themselves are written as they decoded.
  EXPECT_EQ(ReadFileBytes(folder_.Path() / "Extracted" / "A" / "00000.data"), TwoTextureContainer());
}

TEST_F(TextureE2eTest, NoTexturesWithoutTheFlag) {
  const RunOutcome outcome = RunProgram({L"e", L"3", L"0", L"2"}, folder_.Path());
  EXPECT_EQ(outcome.Output, SuccessLines(3));
  EXPECT_FALSE(fs::exists(Textures()));
}

TEST_F(TextureE2eTest, ATextureThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
  fs::create_directories(Textures() / "0" / "0_0.dds");
  const RunOutcome outcome = RunProgram({L"e", L"3", L"0", L"0", L"y"}, folder_.Path());
  EXPECT_EQ(outcome.Output, TheProgram().ConsoleBytes(L"创建贴图文件失败！\n") + SuccessLines(1));
  ExpectReadersSee("0/0_1.dds", kRgbaSeen);
}

// The demo's sample archive: every texture it holds opens in the readers as made.
TEST(SampleTextureE2eTest, EveryTextureOfTheSampleOpens) {
  TempDir folder;
  SampleArchive().WriteTo(folder.Path() / "LINKDATA_A_ENG.BIN");
  ASSERT_EQ(RunProgram({L"e", L"3", L"0", L"13", L"y"}, folder.Path()).ExitStatus, 0);
  auto gradient = [](std::uint32_t side) {
    std::string seen = std::to_string(side) + " " + std::to_string(side) + " 0 RGBA";
    char pixel[16];
    for (std::uint32_t y = 0; y < side; ++y) {
      for (std::uint32_t x = 0; x < side; ++x) {
        std::snprintf(pixel, sizeof pixel, " %02x%02x80ff", 255 * x / (side - 1), 255 * y / (side - 1));
        seen += pixel;
      }
    }
    return seen;
  };
  const std::pair<const char*, std::string> expected[] = {
      {"3/0_0.dds", "64 64 7 DXT1 ff0000ff 00ff00ff 0000ffff ffffffff ff0000ff 00ff00ff 0000ffff"},
      {"3/0_1.dds", gradient(16)},
      {"4/0_0.dds", "32 32 3 DXT5 0000ffff ffffffdf ff0000bf"},
      {"4/2_0.dds", gradient(8)},
  };
  const fs::path textures = folder.Path() / "Extracted" / "A" / "Textures";
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(textures)) files += item.is_regular_file();
  EXPECT_EQ(files, std::size(expected));
  for (const auto& [file, seen] : expected) {
    const DdsReaderVerdict verdict = CheckWithDdsReaders(textures / file, seen);
    EXPECT_EQ(verdict.ExitCode, 0) << file << ": " << verdict.Output;
  }
}

}  // namespace
}  // namespace ldporter::testing
