/*
 * Computes where pictures, captions and titles go, and draws nothing. Each picture first gets a
 * row; the number of rows and the pane's size then fix one side length for all the squares, and
 * the rectangles follow from row and column. Results keep the order of the input, so one index
 * means the same picture in the input, in Pictures and in Captions.
 */
#include "gui/before_after_layout.h"

#include <algorithm>

namespace ldporter::gui {
namespace {

constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kSmallestSide = 16;

bool SameTexture(const PreviewPicture& a, const PreviewPicture& b) {
  return a.Name.SubNumber == b.Name.SubNumber && a.Name.Index == b.Name.Index;
}

}  // namespace

std::size_t ArchivePictureCount(const std::vector<PreviewPicture>& pictures) {
  return static_cast<std::size_t>(
      std::count_if(pictures.begin(), pictures.end(), [](const PreviewPicture& picture) { return !picture.Edited; }));
}

BeforeAfterLayout LayOutBeforeAfter(const std::vector<PreviewPicture>& pictures, const RECT& area, int top) {
  // The row of each picture, and whether it has the archive's beside it.
  std::vector<std::size_t> archiveRows;
  for (const PreviewPicture& picture : pictures) {
    if (!picture.Edited) archiveRows.push_back(archiveRows.size());
  }
  std::size_t rows = archiveRows.size();
  std::vector<std::size_t> rowOf(pictures.size());
  std::vector<bool> paired(pictures.size(), false);
  std::size_t archiveIndex = 0;
  // With the archive's A and B and the edited B and C, the rows are 0, 1, 1 and 2: only the edited
  // B is paired, and rows ends at 3.
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    if (!pictures[i].Edited) {
      rowOf[i] = archiveRows[archiveIndex++];
      continue;
    }
    // Counts the archive's pictures passed so far, which is also the row of the next one, as they
    // take rows 0, 1, 2 in their order.
    std::size_t seen = 0;
    for (const PreviewPicture& other : pictures) {
      if (other.Edited) continue;
      if (SameTexture(other, pictures[i])) {
        rowOf[i] = seen;
        paired[i] = true;
        break;
      }
      ++seen;
    }
    if (!paired[i]) rowOf[i] = rows++;
  }

  BeforeAfterLayout layout;
  const int left = static_cast<int>(area.left) + kMargin;
  const int right = static_cast<int>(area.right) - kMargin;
  const int titles = top + kLineHeight + kMargin / 2;
  const int firstRow = titles + kLineHeight;
  // As large as lets every row fit in the pane's height, and two pictures in its width.
  const int captionSpace = 2 + kLineHeight + kMargin;
  // With top 0, bottom 600 and 3 rows, firstRow is 40, each row gets 186 and the picture 158 after
  // its caption space of 28. The 1 avoids a division by zero when there are no pictures.
  const int fitsHeight =
      (static_cast<int>(area.bottom) - firstRow) / static_cast<int>(std::max<std::size_t>(rows, 1)) - captionSpace;
  const int fitsWidth = (right - left - kMargin) / 2;
  // The smallest side wins over what fits, so in a small pane, where the fits may even be
  // negative, the layout runs past the edge.
  layout.Side = std::max(kSmallestSide, std::min({fitsWidth, fitsHeight, static_cast<int>(kPreviewSide)}));
  const int secondColumn = left + layout.Side + kMargin;
  layout.FileLine = {left, top, right, top + kLineHeight};
  layout.ArchiveTitle = {left, titles, left + layout.Side, titles + kLineHeight};
  layout.EditedTitle = {secondColumn, titles, secondColumn + layout.Side, titles + kLineHeight};
  const int rowHeight = layout.Side + captionSpace;
  layout.Pictures.assign(pictures.size(), RECT{});
  layout.Captions.assign(pictures.size(), RECT{});
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const int x = pictures[i].Edited ? secondColumn : left;
    const int y = firstRow + static_cast<int>(rowOf[i]) * rowHeight;
    layout.Pictures[i] = {x, y, x + layout.Side, y + layout.Side};
    const int captionTop = y + layout.Side + 2;
    // A caption may run on to the pane's right margin, beneath the right-hand picture too; this is
    // why a paired picture keeps its empty rectangle.
    if (!paired[i]) layout.Captions[i] = {x, captionTop, right, captionTop + kLineHeight};
  }
  return layout;
}

}  // namespace ldporter::gui
