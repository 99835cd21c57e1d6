#include "gui/before_after_layout.h"

#include <algorithm>

namespace ldporter::gui {
namespace {

constexpr int kMargin = 8;
constexpr int kLineHeight = 18;
constexpr int kSmallestSide = 32;

bool SameTexture(const PreviewPicture& a, const PreviewPicture& b) {
  return a.Name.SubNumber == b.Name.SubNumber && a.Name.Index == b.Name.Index;
}

}  // namespace

std::size_t ArchivePictureCount(const std::vector<PreviewPicture>& pictures) {
  return static_cast<std::size_t>(
      std::count_if(pictures.begin(), pictures.end(), [](const PreviewPicture& picture) { return !picture.Edited; }));
}

BeforeAfterLayout LayOutBeforeAfter(const std::vector<PreviewPicture>& pictures, const RECT& area, int top) {
  BeforeAfterLayout layout;
  const int left = static_cast<int>(area.left) + kMargin;
  const int right = static_cast<int>(area.right) - kMargin;
  layout.Side = std::clamp((right - left - kMargin) / 2, kSmallestSide, static_cast<int>(kPreviewSide));
  const int secondColumn = left + layout.Side + kMargin;
  layout.FileLine = {left, top, right, top + kLineHeight};
  const int titles = top + kLineHeight + kMargin / 2;
  layout.ArchiveTitle = {left, titles, left + layout.Side, titles + kLineHeight};
  layout.EditedTitle = {secondColumn, titles, secondColumn + layout.Side, titles + kLineHeight};
  const int firstRow = titles + kLineHeight;
  const int rowHeight = layout.Side + 2 + kLineHeight + kMargin;

  // The row of each archive picture; an edited one goes beside the archive's of its name.
  std::vector<std::size_t> archiveRows;
  std::size_t rows = 0;
  for (const PreviewPicture& picture : pictures) {
    if (!picture.Edited) archiveRows.push_back(rows++);
  }
  layout.Pictures.resize(pictures.size());
  layout.Captions.resize(pictures.size());
  std::size_t archiveIndex = 0;
  for (std::size_t i = 0; i < pictures.size(); ++i) {
    const PreviewPicture& picture = pictures[i];
    std::size_t row = 0;
    bool paired = false;
    if (!picture.Edited) {
      row = archiveRows[archiveIndex++];
    } else {
      std::size_t seen = 0;
      for (const PreviewPicture& other : pictures) {
        if (other.Edited) continue;
        if (SameTexture(other, picture)) {
          row = archiveRows[seen];
          paired = true;
          break;
        }
        ++seen;
      }
      if (!paired) row = rows++;
    }
    const int x = picture.Edited ? secondColumn : left;
    const int y = firstRow + static_cast<int>(row) * rowHeight;
    layout.Pictures[i] = {x, y, x + layout.Side, y + layout.Side};
    const int captionTop = y + layout.Side + 2;
    if (!paired) layout.Captions[i] = {x, captionTop, right, captionTop + kLineHeight};
  }
  return layout;
}

}  // namespace ldporter::gui
