/*
 * Checks the arithmetic behind a DDS payload: how many bytes a shape takes over all its levels,
 * and how many levels are written for a stored count. Both are plain functions of their arguments,
 * so a table of shapes and a few direct calls cover them. The table leans on the edges: levels
 * smaller than a block, sides that stop at one pixel, and totals beyond 32 bits.
 */
#include "texture/dds_shape.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace ldporter {
namespace {

struct PayloadSizeCase : testing::NamedCase<PayloadSizeCase> {
  DdsShape Shape;
  std::uint64_t Expected;
};

class PayloadSizeTest : public ::testing::TestWithParam<PayloadSizeCase> {};

TEST_P(PayloadSizeTest, SumsTheLevels) { EXPECT_EQ(PayloadSize(GetParam().Shape), GetParam().Expected); }

// 256×256 DXT5 over nine levels: 64², 32², 16², 8², 4², 2² blocks and three single blocks.
constexpr std::uint64_t kNineLevelBlocks = 4096 + 1024 + 256 + 64 + 16 + 4 + 1 + 1 + 1;

// Sides halve down to 1 and blocks round up. 8×2 DXT5 goes 8×2, 4×1, 2×1, 1×1, which is 2 + 1 + 1
// + 1 blocks of 16 bytes, or 80. The largest RGBA shape takes 2^32 bytes, one more than 32 bits
// can hold.
const PayloadSizeCase kPayloadSizeCases[] = {
    {{"Dxt5OneLevel"}, {TextureKind::kDxt5, 256, 256, 1}, std::uint64_t{4096} * 16},
    {{"Dxt5NineLevelsDownToOnePixel"}, {TextureKind::kDxt5, 256, 256, 9}, kNineLevelBlocks * 16},
    {{"Dxt1IsHalfOfDxt5"}, {TextureKind::kDxt1, 256, 256, 9}, kNineLevelBlocks * 8},
    {{"Dxt1SixteenByEightThreeLevels"}, {TextureKind::kDxt1, 16, 8, 3}, 88},
    {{"Dxt5EightByTwoKeepsOnePixelRows"}, {TextureKind::kDxt5, 8, 2, 4}, 80},
    {{"TallDxt1KeepsOnePixelColumns"}, {TextureKind::kDxt1, 2, 32, 6}, std::uint64_t{8 + 4 + 2 + 1 + 1 + 1} * 8},
    {{"PartialBlocksRoundUp"}, {TextureKind::kDxt1, 2, 1, 1}, 8},
    {{"WideDxt1FifteenLevels"}, {TextureKind::kDxt1, 32768, 1, 15}, std::uint64_t{16384} * 8},
    {{"LargestDxt5"}, {TextureKind::kDxt5, 32768, 32768, 15}, 1431655776},
    {{"Rgba32IsFourBytesAPixel"}, {TextureKind::kRgba32, 8, 4, 1}, 128},
    {{"LargestRgba32NeedsSixtyFourBits"}, {TextureKind::kRgba32, 32768, 32768, 1}, std::uint64_t{1} << 32},
};
INSTANTIATE_TEST_SUITE_P(Shapes, PayloadSizeTest, ::testing::ValuesIn(kPayloadSizeCases), testing::CaseName());

// A stored count of 0 still means one level, the full-size one.
TEST(WrittenLevelCountTest, BlockCompressedKeepsEveryLevelAndAtLeastOne) {
  EXPECT_EQ(WrittenLevelCount(TextureKind::kDxt5, 9), 9U);
  EXPECT_EQ(WrittenLevelCount(TextureKind::kDxt1, 15), 15U);
  EXPECT_EQ(WrittenLevelCount(TextureKind::kDxt1, 0), 1U);
  EXPECT_EQ(WrittenLevelCount(TextureKind::kDxt5, 0), 1U);
}

TEST(WrittenLevelCountTest, Rgba32KeepsTheFullSizeLevelAlone) {
  EXPECT_EQ(WrittenLevelCount(TextureKind::kRgba32, 5), 1U);
  EXPECT_EQ(WrittenLevelCount(TextureKind::kRgba32, 0), 1U);
}

}  // namespace
}  // namespace ldporter
