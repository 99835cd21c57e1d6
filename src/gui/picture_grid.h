// Where the preview draws an entry's pictures: a grid of equal cells, each a square
// picture with its caption under it, the squares as large as lets every one of them fit.
#pragma once

#include <windows.h>

#include <cstddef>

namespace ldporter::gui {

struct GridSpace {
  int Width = 0;  // of the area the grid fills
  int Height = 0;
  int Largest = 0;  // the side no picture grows beyond
  int Gap = 0;      // between two cells, across and down
  int CaptionHeight = 0;
};

struct PictureGrid {
  int Side = 1;  // of each picture's square
  int Columns = 1;
  int CellWidth = 1;     // of a picture's caption, at least Side
  int ColumnStride = 1;  // from one column's pictures to the next's
  int RowStride = 1;     // from one row's pictures to the next's
  int CaptionHeight = 0;
};

// The grid of `count` pictures in `space`, with the largest squares; of two grids with
// squares alike, the one with fewer columns. Squares are at least 1 pixel.
PictureGrid FitPictures(std::size_t count, const GridSpace& space);

// The square of picture `index`, its grid's top left corner at `origin`.
RECT PictureSquare(const PictureGrid& grid, std::size_t index, POINT origin);

// The caption under that square, as wide as its cell.
RECT CaptionBounds(const PictureGrid& grid, std::size_t index, POINT origin);

}  // namespace ldporter::gui
