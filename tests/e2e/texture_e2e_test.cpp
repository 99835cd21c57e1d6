// Export with textures end to end: which containers are found, where their DDS files go,
// and what independent DDS readers see in them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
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
#include "texture/block_decode.h"
#include "texture/dds_parser.h"
#include "texture/mip_chain.h"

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

// The mean error a channel of the sample's DXT pictures may come back with; measured at
// 2.7 at most (red of the DXT5 texture), alpha 0.3.
constexpr double kSampleDxtMeanError = 4;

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

// The demo's sample archive: every texture it holds opens in Pillow, which decodes each
// level as the program's own decoder does; the full-size level is the picture it was made
// from, exactly for 32-bit RGBA, within the block compression's error for DXT1 and DXT5.
TEST(SampleTextureE2eTest, EveryTextureOfTheSampleOpensAsMade) {
  TempDir folder;
  SampleArchive().WriteTo(folder.Path() / "LINKDATA_A_ENG.BIN");
  ASSERT_EQ(RunProgram({L"e", L"3", L"0", L"13", L"y"}, folder.Path()).ExitStatus, 0);
  const fs::path textures = folder.Path() / "Extracted" / "A" / "Textures";
  const std::vector<SampleTexture> expected = SampleTextures();
  std::size_t files = 0;
  for (const auto& item : fs::recursive_directory_iterator(textures)) files += item.is_regular_file();
  EXPECT_EQ(files, expected.size());

  for (const SampleTexture& texture : expected) {
    SCOPED_TRACE(texture.File);
    const Bytes file = ReadFileBytes(textures / texture.File);
    const ParsedDds parsed = ParseDds(file);
    ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
    EXPECT_EQ(parsed.Shape.Kind, texture.Shape.Kind);
    EXPECT_EQ(parsed.Shape.Width, texture.Shape.Width);
    EXPECT_EQ(parsed.Shape.Height, texture.Shape.Height);
    ASSERT_EQ(parsed.Shape.LevelCount, texture.Shape.LevelCount);

    const PillowLevels pillow =
        DecodeWithPillow(textures / texture.File, texture.Shape.LevelCount, folder.Path() / "pixels");
    ASSERT_EQ(pillow.ExitCode, 0) << pillow.Output;
    Bytes decoded;
    std::size_t levelAt = 0;
    const std::vector<RgbaImage> chain = MipChain(texture.Picture, texture.Shape.LevelCount).value();
    for (const RgbaImage& level : chain) {
      const RgbaImage image =
          DecodeLevel(texture.Shape.Kind, level.Width, level.Height, parsed.Payload.subspan(levelAt)).value();
      decoded.insert(decoded.end(), image.Pixels.begin(), image.Pixels.end());
      levelAt += static_cast<std::size_t>(LevelSize(texture.Shape.Kind, level.Width, level.Height));
    }
    EXPECT_EQ(decoded, pillow.Pixels);

    const std::size_t fullSize = texture.Picture.Pixels.size();
    ASSERT_GE(pillow.Pixels.size(), fullSize);
    const double pixels = static_cast<double>(fullSize) / 4;
    std::array<double, 4> meanError{};
    for (std::size_t at = 0; at < fullSize; ++at) {
      meanError[at % 4] += std::abs(pillow.Pixels[at] - texture.Picture.Pixels[at]) / pixels;
    }
    const double bound = texture.Shape.Kind == TextureKind::kRgba32 ? 0 : kSampleDxtMeanError;
    for (std::size_t channel = 0; channel < 4; ++channel) {
      EXPECT_LE(meanError[channel], channel == 3 && texture.Shape.Kind == TextureKind::kDxt1 ? 0 : bound)
          << "channel " << channel;
    }
  }
}

}  // namespace
}  // namespace ldporter::testing
