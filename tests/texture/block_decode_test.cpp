/*
 * Checks DecodeLevel in two ways. Hand-made blocks with known palettes pin down the colour and
 * alpha modes, the rounding, the cut at the level's edge and the refusal of memory. Then files of
 * random blocks are decoded level by level and compared byte for byte with what Pillow makes of
 * the same file, where the build has the DDS readers. The block helpers assemble their bytes
 * independently of the project's encoder, so an error shared by encoder and decoder would still
 * show.
 */
#include "texture/block_decode.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "support/allocation_probe.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "support/temp_dir.h"
#include "texture/dds_shape.h"

#if LDPORTER_HAS_DDS_READERS
#include "support/dds_reader.h"
#endif

namespace ldporter {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Pixel = std::array<std::uint8_t, 4>;

constexpr std::uint16_t kRed = 0xF800;
constexpr std::uint16_t kBlue = 0x001F;
constexpr Pixel kTransparentBlack = {0, 0, 0, 0};

// A colour block: the two stored colours, then the 2-bit index of each pixel, row by row.
Bytes ColourBlock(std::uint16_t colour0, std::uint16_t colour1, const std::array<unsigned, 16>& indices) {
  std::uint32_t bits = 0;
  // Pixel 0 takes the lowest two bits, so a row of 0, 1, 2, 3 becomes the byte 0xE4. An index
  // above 3 would spill into the next pixel's bits.
  for (std::size_t i = 0; i < indices.size(); ++i) bits |= std::uint32_t{indices[i]} << (2 * i);
  return {static_cast<std::uint8_t>(colour0),    static_cast<std::uint8_t>(colour0 >> 8),
          static_cast<std::uint8_t>(colour1),    static_cast<std::uint8_t>(colour1 >> 8),
          static_cast<std::uint8_t>(bits),       static_cast<std::uint8_t>(bits >> 8),
          static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
}

// An alpha block: the two stored alphas, then the 3-bit index of each pixel, row by row.
Bytes AlphaBlock(std::uint8_t alpha0, std::uint8_t alpha1, const std::array<unsigned, 16>& indices) {
  std::uint64_t bits = 0;
  // Sixteen 3-bit indices take 48 bits, more than a 32-bit word holds, and some straddle two
  // bytes: 0, 1, 2 and on up to 7 begin with 0x88, 0xC6. The loop below stores the six bytes
  // lowest first.
  for (std::size_t i = 0; i < indices.size(); ++i) bits |= std::uint64_t{indices[i]} << (3 * i);
  Bytes block = {alpha0, alpha1};
  for (int i = 0; i < 6; ++i) block.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  return block;
}

// Makes a DXT5 block when given the alpha half first and the colour half second.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

constexpr std::array<unsigned, 16> kIndexPerColumn = {0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3};
// Up, then down, so that each index occurs twice and in different rows; an error in bit or row
// order changes the expected picture.
constexpr std::array<unsigned, 16> kAlphaIndexPerPixel = {0, 1, 2, 3, 4, 5, 6, 7, 7, 6, 5, 4, 3, 2, 1, 0};

Pixel PixelOf(const RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::uint8_t* p = image.PixelAt(x, y);
  return {p[0], p[1], p[2], p[3]};
}

std::vector<Pixel> FirstRow(const RgbaImage& image) {
  std::vector<Pixel> row;
  for (std::uint32_t x = 0; x < image.Width; ++x) row.push_back(PixelOf(image, x, 0));
  return row;
}

struct ColourCase : testing::NamedCase<ColourCase> {
  TextureKind Kind;
  Bytes Block;
  std::array<Pixel, 4> Palette;  // what indices 0 to 3 decode to
};

class ColourBlockTest : public ::testing::TestWithParam<ColourCase> {};

// Expects Palette[x] in each of the four rows, which holds only for blocks built with
// kIndexPerColumn, where a pixel's index is its column.
TEST_P(ColourBlockTest, IndicesPickThePalette) {
  const ColourCase& c = GetParam();
  const RgbaImage image = DecodeLevel(c.Kind, 4, 4, c.Block).value();
  for (std::uint32_t y = 0; y < 4; ++y) {
    for (std::uint32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(image, x, y), c.Palette[x]) << x << "," << y;
  }
}

// Red is 255, 0, 0 and blue 0, 0, 255 once widened; a third of 255 is 85, a half 127.
const Bytes kOpaqueAlpha = AlphaBlock(0xFF, 0xFF, {});

// Where there are four colours, entries 2 and 3 lie one and two thirds of the way from the first
// colour to the second, rounded down. 0x8410 widens to red 16 << 3 | 16 >> 2 = 132 and green 32 <<
// 2 | 32 >> 4 = 130; against black, green then gives 2 * 130 / 3 = 86 and 130 / 3 = 43.
const ColourCase kColourCases[] = {
    {{"Dxt1FourColoursWhenTheFirstIsGreater"},
     TextureKind::kDxt1,
     ColourBlock(kRed, kBlue, kIndexPerColumn),
     {{{255, 0, 0, 255}, {0, 0, 255, 255}, {170, 0, 85, 255}, {85, 0, 170, 255}}}},
    {{"Dxt1ThreeColoursAndTransparentBlackWhenTheFirstIsSmaller"},
     TextureKind::kDxt1,
     ColourBlock(kBlue, kRed, kIndexPerColumn),
     {{{0, 0, 255, 255}, {255, 0, 0, 255}, {127, 0, 127, 255}, kTransparentBlack}}},
    {{"Dxt1ThreeColoursWhenBothAreEqual"},
     TextureKind::kDxt1,
     ColourBlock(kRed, kRed, kIndexPerColumn),
     {{{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, kTransparentBlack}}},
    // 0x8410: red 16 of 31, green 32 of 63, blue 16 of 31; their top bits fill the low ones.
    {{"Dxt1WidensByRepeatingTheTopBits"},
     TextureKind::kDxt1,
     ColourBlock(0x8410, 0x0000, kIndexPerColumn),
     {{{132, 130, 132, 255}, {0, 0, 0, 255}, {88, 86, 88, 255}, {44, 43, 44, 255}}}},
    {{"Dxt5ColoursAreFourWhateverTheirOrder"},
     TextureKind::kDxt5,
     Concat(kOpaqueAlpha, ColourBlock(kBlue, kRed, kIndexPerColumn)),
     {{{0, 0, 255, 255}, {255, 0, 0, 255}, {85, 0, 170, 255}, {170, 0, 85, 255}}}},
};
INSTANTIATE_TEST_SUITE_P(Blocks, ColourBlockTest, ::testing::ValuesIn(kColourCases), testing::CaseName());

// Block is a whole DXT5 block; its alpha half has to use kAlphaIndexPerPixel, which the test looks
// up again to find the expected value.
struct AlphaCase : testing::NamedCase<AlphaCase> {
  Bytes Block;
  std::array<std::uint8_t, 8> Alphas;  // what indices 0 to 7 decode to
};

class AlphaBlockTest : public ::testing::TestWithParam<AlphaCase> {};

TEST_P(AlphaBlockTest, IndicesPickTheAlphas) {
  const AlphaCase& c = GetParam();
  const RgbaImage image = DecodeLevel(TextureKind::kDxt5, 4, 4, c.Block).value();
  for (std::uint32_t i = 0; i < 16; ++i) {
    EXPECT_EQ(PixelOf(image, i % 4, i / 4)[3], c.Alphas[kAlphaIndexPerPixel[i]]) << "pixel " << i;
    // Shows that the alpha half leaves the colour half alone; it needs blocks that end in
    // kRedColours.
    EXPECT_EQ(PixelOf(image, i % 4, i / 4)[0], 255) << "the colour block's red, pixel " << i;
  }
}

const Bytes kRedColours = ColourBlock(kRed, kRed, {});

// With eight alphas, index 2 weighs the ends 6 to 1 and index 7 weighs them 1 to 6: 6 * 255 / 7 =
// 218 and 255 / 7 = 36. With six, index 2 weighs them 4 to 1, so 0 and 255 give 255 / 5 = 51,
// while 6 and 7 are fixed at 0 and 255 whatever the ends are.
const AlphaCase kAlphaCases[] = {
    // Sevenths of the way from 255 to 0, rounded down.
    {{"EightAlphasWhenTheFirstIsGreater"},
     Concat(AlphaBlock(255, 0, kAlphaIndexPerPixel), kRedColours),
     {255, 0, 218, 182, 145, 109, 72, 36}},
    // Fifths of the way from 0 to 255, then 0 and 255 themselves.
    {{"SixAlphasAndBothEndsWhenTheFirstIsSmaller"},
     Concat(AlphaBlock(0, 255, kAlphaIndexPerPixel), kRedColours),
     {0, 255, 51, 102, 153, 204, 0, 255}},
    {{"SixAlphasWhenBothAreEqual"},
     Concat(AlphaBlock(100, 100, kAlphaIndexPerPixel), kRedColours),
     {100, 100, 100, 100, 100, 100, 0, 255}},
    {{"EightAlphasRoundDown"}, Concat(AlphaBlock(10, 3, kAlphaIndexPerPixel), kRedColours), {10, 3, 9, 8, 7, 6, 5, 4}},
};
INSTANTIATE_TEST_SUITE_P(Blocks, AlphaBlockTest, ::testing::ValuesIn(kAlphaCases), testing::CaseName());

TEST(DecodeLevelTest, EdgeBlocksAreCutToTheLevel) {
  // 5×3: two blocks across, one down; only the first column of the second block shows.
  const Bytes level = Concat(ColourBlock(kRed, kRed, {}), ColourBlock(kBlue, kBlue, {}));
  const RgbaImage image = DecodeLevel(TextureKind::kDxt1, 5, 3, level).value();
  // 60 bytes: rows follow each other without padding, and neither the fourth row nor the second
  // block's last three columns leave a trace.
  ASSERT_EQ(image.Pixels.size(), std::size_t{5} * 3 * 4);
  for (std::uint32_t y = 0; y < 3; ++y) {
    for (std::uint32_t x = 0; x < 5; ++x) {
      EXPECT_EQ(PixelOf(image, x, y), (x < 4 ? Pixel{255, 0, 0, 255} : Pixel{0, 0, 255, 255})) << x << "," << y;
    }
  }
}

TEST(DecodeLevelTest, NoImageWhenItsBytesCannotBeHad) {
  const DdsShape shape{TextureKind::kDxt1, 64, 64, 1};
  const Bytes level = testing::PatternPayload(shape, 4);
  // The limit is one byte less than the 16384 that a 64×64 image needs. The 32×32 image needs 4096
  // and must still decode, from the first 512 bytes of the same data, so the failure above comes
  // from the size and not from the blocks.
  const testing::AllocationRefusal refusal(64 * 64 * 4 - 1);
  EXPECT_FALSE(DecodeLevel(TextureKind::kDxt1, 64, 64, level));
  EXPECT_TRUE(DecodeLevel(TextureKind::kDxt1, 32, 32, level));
}

TEST(DecodeLevelTest, OnePixelIsTheBlocksFirst) {
  // Index 1 for the first pixel and 0 for the others: blue can come only from reading the first
  // pixel's own index.
  const RgbaImage image = DecodeLevel(TextureKind::kDxt1, 1, 1, ColourBlock(kRed, kBlue, {1, 0})).value();
  EXPECT_EQ(FirstRow(image), (std::vector<Pixel>{{0, 0, 255, 255}}));
}

TEST(DecodeLevelTest, Rgba32ComesFromBlueGreenRedAlpha) {
  // Eight different values, so that a swap of channels or pixels cannot go unnoticed.
  const Bytes level = {1, 2, 3, 4, 50, 60, 70, 80};
  const RgbaImage image = DecodeLevel(TextureKind::kRgba32, 2, 1, level).value();
  EXPECT_EQ(FirstRow(image), (std::vector<Pixel>{{3, 2, 1, 4}, {70, 60, 50, 80}}));
}

// Every level of files of random blocks, decoded here and by Pillow. Random blocks hold
// both DXT1 colour modes and both DXT5 alpha modes in about equal numbers.
struct PillowCase : testing::NamedCase<PillowCase> {
  DdsShape Shape;
};

class DecodeLikePillowTest : public ::testing::TestWithParam<PillowCase> {};

TEST_P(DecodeLikePillowTest, EveryPixelOfEveryLevel) {
#if LDPORTER_HAS_DDS_READERS
  const DdsShape& shape = GetParam().Shape;
  // Seeded from the shape, so a failing case fails again with the same bytes. The generator's raw
  // output is used because its sequence is fixed by the standard, unlike that of the library's
  // distributions.
  std::mt19937 random(shape.Width * 7919 + shape.Height * 104729 + shape.LevelCount);
  Bytes payload(static_cast<std::size_t>(PayloadSize(shape)));
  for (std::uint8_t& byte : payload) byte = static_cast<std::uint8_t>(random() >> 24);
  const testing::TempDir folder;
  testing::WriteFileBytes(folder.Path() / "levels.dds", testing::DdsFileBytes(shape, payload));

  const testing::PillowLevels pillow =
      testing::DecodeWithPillow(folder.Path() / "levels.dds", shape.LevelCount, folder.Path() / "pixels");
  ASSERT_EQ(pillow.ExitCode, 0) << pillow.Output;
  // Two positions that advance at different rates: a 64×64 DXT1 level takes 2048 bytes of payload
  // and 16384 of pixels.
  std::size_t levelAt = 0;
  std::size_t pixelAt = 0;
  std::uint32_t width = shape.Width;
  std::uint32_t height = shape.Height;
  for (std::uint32_t level = 0; level < shape.LevelCount; ++level) {
    // Runs to the end of the payload, not of the level; DecodeLevel takes what the level needs
    // from the front.
    const auto levelBytes = std::span(payload).subspan(levelAt);
    const RgbaImage image = DecodeLevel(shape.Kind, width, height, levelBytes).value();
    // Has to come before the loop, which would otherwise read past the end of Pillow's pixels if
    // there were too few.
    ASSERT_LE(pixelAt + image.Pixels.size(), pillow.Pixels.size()) << "level " << level;
    // Stops at the first difference instead of reporting thousands. The message turns the byte
    // position into a pixel: at width 5, byte 21 is pixel 0,1, channel 1.
    for (std::size_t at = 0; at < image.Pixels.size(); ++at) {
      ASSERT_EQ(image.Pixels[at], pillow.Pixels[pixelAt + at])
          << "level " << level << ", pixel " << at / 4 % width << "," << at / 4 / width << ", channel " << at % 4;
    }
    // Uses this level's sides, so it must stay above the two lines that move on to the next level.
    levelAt += static_cast<std::size_t>(LevelSize(shape.Kind, width, height));
    pixelAt += image.Pixels.size();
    width = NextLevelSide(width);
    height = NextLevelSide(height);
  }
  // Catches surplus pixels from Pillow, which the comparisons above would not reach.
  EXPECT_EQ(pixelAt, pillow.Pixels.size());
#else
  GTEST_SKIP() << "Pillow runs with the native build only";
#endif
}

// Sides that are not multiples of four cut the edge blocks, and the long chains go on through
// levels smaller than one block. In 256×8 the height reaches 1 at the fourth level while the width
// keeps halving to the ninth. 4×4 is down to 1×1 at its third level, so its last three levels
// repeat that size. The 32-bit shapes have one level each.
const PillowCase kPillowCases[] = {
    {{"Dxt1OnePixel"}, {TextureKind::kDxt1, 1, 1, 1}},
    {{"Dxt1FiveByThree"}, {TextureKind::kDxt1, 5, 3, 1}},
    {{"Dxt1ThreeByFiveAllLevels"}, {TextureKind::kDxt1, 3, 5, 3}},
    {{"Dxt1SixtyFourSquareSevenLevels"}, {TextureKind::kDxt1, 64, 64, 7}},
    {{"Dxt1WideNineLevels"}, {TextureKind::kDxt1, 256, 8, 9}},
    {{"Dxt1MoreLevelsThanHalvings"}, {TextureKind::kDxt1, 4, 4, 6}},
    {{"Dxt5OnePixel"}, {TextureKind::kDxt5, 1, 1, 1}},
    {{"Dxt5SevenByNineFourLevels"}, {TextureKind::kDxt5, 7, 9, 4}},
    {{"Dxt5SixteenByEightTwoLevels"}, {TextureKind::kDxt5, 16, 8, 2}},
    {{"Dxt5TallEightLevels"}, {TextureKind::kDxt5, 2, 128, 8}},
    {{"Dxt5ThirtyTwoSquareSixLevels"}, {TextureKind::kDxt5, 32, 32, 6}},
    {{"Rgba32OnePixel"}, {TextureKind::kRgba32, 1, 1, 1}},
    {{"Rgba32FiveByThree"}, {TextureKind::kRgba32, 5, 3, 1}},
    {{"Rgba32SixteenByEight"}, {TextureKind::kRgba32, 16, 8, 1}},
};
INSTANTIATE_TEST_SUITE_P(Files, DecodeLikePillowTest, ::testing::ValuesIn(kPillowCases), testing::CaseName());

}  // namespace
}  // namespace ldporter
