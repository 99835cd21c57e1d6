// The DDS files ExtractTextures writes, read back by independent DDS readers (Debian's
// Pillow and NVIDIA's nvddsinfo, through dds_reader_check.py): sizes, mipmap counts and
// the colours every level decodes to.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/case_name.h"
#include "support/texture_container_builder.h"
#include "texture/texture_dir_fixture.h"
#include "texture/texture_extract.h"

#if LDPORTER_HAS_DDS_READERS
#include "support/dds_reader.h"
#endif

namespace ldporter {
namespace {

using testing::BuiltTexture;
using testing::Bytes;

// FileSize counts the whole file in bytes, the 128 byte header included, and is checked in every
// build. Expected reaches the readers only where LDPORTER_HAS_DDS_READERS is set.
struct ReaderCase : testing::NamedCase<ReaderCase> {
  BuiltTexture Texture;
  std::size_t FileSize;
  std::string Expected;  // what the reader must see: width height mipmaps format colours...
};

class DdsReaderTest : public testing::TextureDirTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(DdsReaderTest, ReaderSeesTheTexture) {
  const ReaderCase& c = GetParam();
  // The container holds this one texture. The 9 and the 4 passed to ExtractTextures come back in
  // the path as folder 9 and file 4_0.dds, so both must change together with PathOf.
  const Bytes container = testing::TextureContainerBuilder().Add(c.Texture).Build();
  testing::TextureFailures reporter;
  ExtractTextures(container, 9, 4, TextureDir(), reporter);
  EXPECT_TRUE(reporter.Failures.empty());
  const std::filesystem::path file = PathOf("Textures/9/4_0.dds");
  // This has to be an ASSERT: file_size throws when the file is missing, which would hide the
  // plain reason.
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), c.FileSize);
#if LDPORTER_HAS_DDS_READERS
  // The readers' output is streamed into the failure, since the exit code alone does not tell
  // which of size, mipmap count or colour differed.
  const testing::DdsReaderVerdict verdict = testing::CheckWithDdsReaders(file, c.Expected);
  EXPECT_EQ(verdict.ExitCode, 0) << verdict.Output;
#else
  // The skip stands behind the checks above, so the export and the file size are still tested in
  // builds without the readers.
  GTEST_SKIP() << "the independent DDS readers run with the native build only";
#endif
}

constexpr std::uint16_t kRed = testing::kRgb565Red;
constexpr std::uint16_t kGreen = testing::kRgb565Green;
constexpr std::uint16_t kBlue = testing::kRgb565Blue;
constexpr std::uint16_t kWhite = testing::kRgb565White;

// Level k of colour k of `colours`, all levels of width × height down.
Bytes Dxt1Chain(std::uint32_t width, std::uint32_t height, const std::vector<std::uint16_t>& colours) {
  // One 4×4 block a level is enough, because a level is of one colour throughout. A case therefore
  // has to give as many colours as the levels it wants stored.
  std::vector<Bytes> blocks;
  blocks.reserve(colours.size());
  for (std::uint16_t colour : colours) blocks.push_back(testing::SolidDxt1Block(colour));
  return testing::SolidMipChain(width, height, blocks);
}

struct AlphaColour {
  std::uint8_t Alpha;
  std::uint16_t Colour;
};

Bytes Dxt5Chain(std::uint32_t width, std::uint32_t height, const std::vector<AlphaColour>& colours) {
  std::vector<Bytes> blocks;
  blocks.reserve(colours.size());
  // Each level carries its own alpha besides its colour, so {0x80, kGreen} has to be read back as
  // 00ff0080.
  for (const AlphaColour& c : colours) blocks.push_back(testing::SolidDxt5Block(c.Alpha, c.Colour));
  return testing::SolidMipChain(width, height, blocks);
}

// 4×2 pixels of known colours, then bytes the file must not carry.
Bytes Rgba4x2WithMoreLevelsStored() {
  Bytes pixels;
  const std::uint8_t values[][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255},   {255, 255, 255, 255},
                                    {0, 0, 0, 0},     {16, 32, 48, 64}, {200, 100, 50, 25}, {1, 2, 3, 4}};
  for (const auto& v : values) {
    const Bytes pixel = testing::Rgba32Pixel(v[0], v[1], v[2], v[3]);
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  }
  // 16 bytes of 0x77 follow the 32 bytes of the eight pixels. The case that uses this expects 128
  // + 32 bytes, so any of them carried over would show in the file size.
  pixels.insert(pixels.end(), 2 * 1 * 4 + 4 + 4, 0x77);
  return pixels;
}

// No two of the nine pairs are equal, so a level that is left out, repeated or swapped changes
// what the readers report.
const std::vector<AlphaColour> kNineAlphaColours = {{0xFF, kRed},   {0x80, kGreen}, {0x40, kBlue},
                                                    {0x00, kWhite}, {0xFF, kGreen}, {0x80, kBlue},
                                                    {0x40, kRed},   {0x00, kGreen}, {0xFF, kWhite}};

std::vector<ReaderCase> ReaderCases() {
  // The second and third numbers of MakeTexture are powers of two: 4 and 3 give 16×8. That texture
  // has 8, 2 and 1 blocks of 8 bytes, 88 in all, and 216 with the header. A level count of 0 has
  // to be written as one level, and the RGBA file has to report 0 mipmaps although it holds its
  // full-size level.
  return {
      {{"Dxt1SixteenByEightThreeLevels"},
       testing::MakeTexture(6, 4, 3, 3, Dxt1Chain(16, 8, {kRed, kGreen, kBlue})),
       216,
       "16 8 3 DXT1 ff0000ff 00ff00ff 0000ffff"},
      {{"Dxt5EightByTwoFourLevels"},
       testing::MakeTexture(8, 3, 1, 4, Dxt5Chain(8, 2, {{0x80, kGreen}, {0xFF, kRed}, {0x40, kBlue}, {0x00, kWhite}})),
       128 + 80,
       "8 2 4 DXT5 00ff0080 ff0000ff 0000ff40 ffffff00"},
      {{"Dxt5NineLevels"},
       testing::MakeTexture(8, 8, 8, 9, Dxt5Chain(256, 256, kNineAlphaColours)),
       128 + 87408,
       "256 256 9 DXT5 ff0000ff 00ff0080 0000ff40 ffffff00 00ff00ff 0000ff80 ff000040 00ff0000 ffffffff"},
      {{"Dxt1NineLevels"},
       testing::MakeTexture(6, 8, 8, 9,
                            Dxt1Chain(256, 256, {kRed, kGreen, kBlue, kWhite, kRed, kGreen, kBlue, kWhite, kRed})),
       128 + 43704,
       "256 256 9 DXT1 ff0000ff 00ff00ff 0000ffff ffffffff ff0000ff 00ff00ff 0000ffff ffffffff ff0000ff"},
      {{"Dxt5OneLevel"},
       testing::MakeTexture(8, 5, 4, 1, Dxt5Chain(32, 16, {{0x80, kBlue}})),
       128 + 512,
       "32 16 1 DXT5 0000ff80"},
      {{"Dxt1LevelCountZero"},
       testing::MakeTexture(6, 3, 3, 0, Dxt1Chain(8, 8, {kGreen})),
       128 + 32,
       "8 8 1 DXT1 00ff00ff"},
      {{"Dxt1BehindAnExtensionBlock"},
       testing::MakeTexture(6, 2, 2, 1, Dxt1Chain(4, 4, {kRed}), 12),
       128 + 8,
       "4 4 1 DXT1 ff0000ff"},
      {{"Rgba32FiveLevelsStored"},
       testing::MakeTexture(1, 2, 1, 5, Rgba4x2WithMoreLevelsStored()),
       128 + 32,
       "4 2 0 RGBA ff0000ff 00ff00ff 0000ffff ffffffff 00000000 10203040 c8643219 01020304"},
  };
}
INSTANTIATE_TEST_SUITE_P(Files, DdsReaderTest, ::testing::ValuesIn(ReaderCases()), testing::CaseName());

}  // namespace
}  // namespace ldporter
