/*
 * Checks how smaller texture levels are made: each pixel is the rounded mean of the pixels it
 * covers, channel by channel, and a chain repeats that step from the image down. Image and Grey
 * build small inputs and the expected results by hand, so whole images are compared exactly.
 * NextMipLevel is tested for single steps and MipChain for their order and number.
 */
#include "texture/mip_chain.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "support/case_name.h"

namespace ldporter {
namespace {

using Pixel = std::array<std::uint8_t, 4>;

// Pixels come row by row. Giving more than width times height throws from at(), while giving fewer
// leaves the rest as BlankRgbaImage made it.
RgbaImage Image(std::uint32_t width, std::uint32_t height, const std::vector<Pixel>& pixels) {
  RgbaImage image = BlankRgbaImage(width, height).value();
  for (std::size_t i = 0; i < pixels.size(); ++i)
    std::copy(pixels[i].begin(), pixels[i].end(), &image.Pixels.at(i * 4));
  return image;
}

// Every channel of each pixel the same value.
RgbaImage Grey(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t>& values) {
  std::vector<Pixel> pixels;
  pixels.reserve(values.size());
  // Alpha takes the value as well, so it is averaged and compared like the colours.
  for (std::uint8_t v : values) pixels.push_back({v, v, v, v});
  return Image(width, height, pixels);
}

struct LevelCase : testing::NamedCase<LevelCase> {
  RgbaImage Level;
  RgbaImage Next;
};

class NextMipLevelTest : public ::testing::TestWithParam<LevelCase> {};

// Equality covers the sides as well as the pixels, so a level of the wrong shape fails too.
TEST_P(NextMipLevelTest, IsTheBoxFilter) { EXPECT_EQ(NextMipLevel(GetParam().Level), GetParam().Next); }

// In the odd case the value 90 fills the last column and row, so using any of it would show. What
// is left averages 0, 1, 4, 5 to 2.5 and 2, 3, 6, 7 to 4.5, which round up to 3 and 5. Where one
// side is already 1, pairs are averaged along the other.
const LevelCase kLevelCases[] = {
    // Sums 3, 45, 406 and 510 of four: 0.75, 11.25, 101.5 and 127.5, each channel its own.
    {{"TwoByTwoIsTheRoundedMeanOfEachChannel"},
     Image(2, 2, {{0, 10, 100, 255}, {1, 11, 101, 255}, {1, 12, 102, 0}, {1, 12, 103, 0}}),
     Image(1, 1, {{1, 11, 102, 128}})},
    {{"HalvesRoundUp"}, Image(2, 1, {{0, 0, 0, 0}, {1, 3, 255, 254}}), Image(1, 1, {{1, 2, 128, 127}})},
    {{"OneColumnAveragesPairsDownIt"}, Grey(1, 4, {10, 20, 30, 41}), Grey(1, 2, {15, 36})},
    {{"OneRowAveragesPairsAlongIt"}, Grey(4, 1, {200, 100, 0, 255}), Grey(2, 1, {150, 128})},
    {{"OddSidesLeaveTheLastRowAndColumnOut"},
     Grey(5, 3, {0, 1, 2, 3, 90, 4, 5, 6, 7, 90, 90, 90, 90, 90, 90}),
     Grey(2, 1, {3, 5})},
    {{"OnePixelStaysAsItIs"}, Image(1, 1, {{7, 8, 9, 10}}), Image(1, 1, {{7, 8, 9, 10}})},
    {{"FourByFourGivesTwoByTwo"},
     Grey(4, 4, {0, 0, 100, 100, 0, 4, 100, 104, 255, 255, 9, 9, 255, 255, 9, 10}),
     Grey(2, 2, {1, 101, 255, 9})},
};
INSTANTIATE_TEST_SUITE_P(Levels, NextMipLevelTest, ::testing::ValuesIn(kLevelCases), testing::CaseName());

TEST(MipChainTest, EachLevelIsTheBoxFilterOfTheOneBefore) {
  const RgbaImage image = Grey(8, 2, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150});
  // Five levels are one more than 8×2 needs to reach 1×1, which tests the repeated last level. The
  // first entry is the image itself.
  const std::optional<std::vector<RgbaImage>> chain = MipChain(image, 5);
  // Level 1 averages 0, 10, 80, 90 and so on; the levels below 1×1 stay 1×1.
  const std::vector<RgbaImage> expected = {image, Grey(4, 1, {45, 65, 85, 105}), Grey(2, 1, {55, 95}), Grey(1, 1, {75}),
                                           Grey(1, 1, {75})};
  // Comparing with an optional makes a chain that could not be made a failure here, without
  // reading a value that is not there.
  EXPECT_EQ(chain, std::optional(expected));
}

// No levels is a success with an empty vector: value() would throw if it were reported as a
// failure.
TEST(MipChainTest, NoLevelsAskedForGivesNone) { EXPECT_TRUE(MipChain(Grey(2, 2, {1, 2, 3, 4}), 0).value().empty()); }

}  // namespace
}  // namespace ldporter
