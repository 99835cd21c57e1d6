/*
 * Finds the column count that gives the largest equal squares, then turns a picture's index into
 * pixel rectangles. Cells are numbered row by row, and captions are placed from their squares.
 */
#include "gui/picture_grid.h"

#include <algorithm>

namespace ldporter::gui {
namespace {

constexpr int kCaptionGap = 2;                  // between a picture and its caption
constexpr int kMostColumns = 64;                // far more than a pane is wide for
constexpr std::size_t kMostPictures = 1 << 20;  // keeps the sums below in an int

}  // namespace

PictureGrid FitPictures(std::size_t count, const GridSpace& space) {
  // No pictures count as one, so the loop runs at least once and the grid gets real strides.
  const auto pictures = static_cast<int>(std::clamp<std::size_t>(count, 1, kMostPictures));
  PictureGrid best;
  best.Side = 0;
  for (int columns = 1; columns <= std::min(pictures, kMostColumns); ++columns) {
    // Rounded up: 7 pictures in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (pictures + columns - 1) / columns;
    const int cellWidth = (space.Width - (columns - 1) * space.Gap) / columns;
    const int byHeight = (space.Height - rows * (kCaptionGap + space.CaptionHeight) - (rows - 1) * space.Gap) / rows;
    const int side = std::max(1, std::min({space.Largest, cellWidth, byHeight}));
    // Strictly greater, so a tie keeps the fewer columns. Starting from 0, the first try is taken
    // even at 1 pixel, where cellWidth may be below the side.
    if (side > best.Side) {
      best.Side = side;
      best.Columns = columns;
      best.CellWidth = std::max(side, cellWidth);
    }
  }
  best.ColumnStride = best.CellWidth + space.Gap;
  best.RowStride = best.Side + kCaptionGap + space.CaptionHeight + space.Gap;
  best.CaptionHeight = space.CaptionHeight;
  return best;
}

RECT PictureSquare(const PictureGrid& grid, std::size_t index, POINT origin) {
  const auto columns = static_cast<std::size_t>(grid.Columns);
  const int x = origin.x + static_cast<int>(index % columns) * grid.ColumnStride;
  const int y = origin.y + static_cast<int>(index / columns) * grid.RowStride;
  return {x, y, x + grid.Side, y + grid.Side};
}

RECT CaptionBounds(const PictureGrid& grid, std::size_t index, POINT origin) {
  const RECT square = PictureSquare(grid, index, origin);
  const int top = square.bottom + kCaptionGap;
  return {square.left, top, square.left + grid.CellWidth, top + grid.CaptionHeight};
}

}  // namespace ldporter::gui
