// Where the preview draws an entry that has an edited file: before and after side by side.
// Each texture of the archive takes a row, its picture on the left and that of the edited
// file's texture of the same name on the right; the edited file's textures that the
// archive's entry lacks take rows of their own below, on the right. A line above names
// the edited file, and each column has its title. The pictures are as large as lets every
// row fit in the pane.
#pragma once

#include <windows.h>

#include <cstddef>
#include <vector>

#include "gui/preview_job.h"

namespace ldporter::gui {

struct BeforeAfterLayout {
  int Side = 0;  // of each picture's square
  RECT FileLine{};
  RECT ArchiveTitle{};
  RECT EditedTitle{};
  std::vector<RECT> Pictures;  // one for each picture, in the preview's order
  // Under each row: the caption of its left picture, or of a right one alone; empty for
  // a right picture beside the archive's, which has its shape.
  std::vector<RECT> Captions;
};

// `area`: the pane's client area; `top`: where the layout begins in it.
BeforeAfterLayout LayOutBeforeAfter(const std::vector<PreviewPicture>& pictures, const RECT& area, int top);

// The pictures of the archive's textures, not of the edited file.
std::size_t ArchivePictureCount(const std::vector<PreviewPicture>& pictures);

}  // namespace ldporter::gui
