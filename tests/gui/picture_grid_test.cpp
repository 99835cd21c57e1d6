// The preview's grid: every picture and its caption inside the pane, none over another,
// and the squares as large as the pane lets them be.
#include "gui/picture_grid.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace ldporter::gui {
namespace {

constexpr int kLargest = 192;
constexpr int kGap = 8;
constexpr int kCaption = 18;

GridSpace SpaceOf(int width, int height) { return {width, height, kLargest, kGap, kCaption}; }

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

struct FitCase {
  const char* Name;
  std::size_t Count;
  int Width;
  int Height;
  int Columns;  // expected
  int Side;     // expected
};

class PictureGridTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PictureGridTest, EveryPictureAndCaptionFitsAndNoneOverlaps) {
  const FitCase& c = GetParam();
  const POINT origin{8, 34};
  const PictureGrid grid = FitPictures(c.Count, SpaceOf(c.Width, c.Height));
  EXPECT_EQ(grid.Columns, c.Columns);
  EXPECT_EQ(grid.Side, c.Side);
  for (std::size_t i = 0; i < c.Count; ++i) {
    const RECT square = PictureSquare(grid, i, origin);
    const RECT caption = CaptionBounds(grid, i, origin);
    EXPECT_EQ(square.right - square.left, grid.Side);
    EXPECT_LE(caption.right, origin.x + c.Width) << "picture " << i;
    EXPECT_LE(caption.bottom, origin.y + c.Height) << "picture " << i;
    EXPECT_GE(caption.top, square.bottom) << "picture " << i;
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_FALSE(Overlap(square, PictureSquare(grid, j, origin))) << i << " and " << j;
      EXPECT_FALSE(Overlap(caption, CaptionBounds(grid, j, origin))) << i << " and " << j;
      EXPECT_FALSE(Overlap(square, CaptionBounds(grid, j, origin))) << i << " and " << j;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Panes, PictureGridTest,
                         ::testing::Values(
                             // The pane beside the list at the window's first size: two textures, one above the other.
                             FitCase{"TwoInTheDefaultPane", 2, 196, 400, 1, 176},
                             FitCase{"OneKeepsItsFullSize", 1, 196, 400, 1, kLargest},
                             // A wide, low pane puts them side by side, at full size.
                             FitCase{"TwoSideBySide", 2, 420, 220, 2, kLargest},
                             // Twelve, the most an entry shows: three columns of smaller squares beat two.
                             FitCase{"TwelveInTheDefaultPane", 12, 196, 400, 3, 60},
                             FitCase{"NoneStillMakesAGrid", 0, 196, 400, 1, kLargest}),
                         [](const ::testing::TestParamInfo<FitCase>& param) { return param.param.Name; });

TEST(PictureGridTest, APaneTooSmallForAnyPictureGivesSquaresOfOnePixel) {
  const PictureGrid grid = FitPictures(3, SpaceOf(10, 10));
  EXPECT_EQ(grid.Side, 1);
  EXPECT_GE(grid.Columns, 1);
}

}  // namespace
}  // namespace ldporter::gui
