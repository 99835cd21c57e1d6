// The preview of an edited entry: each edited texture beside the archive's of its name,
// one the archive lacks below them, every picture inside the pane and none over another.
#include "gui/before_after_layout.h"

#include <gtest/gtest.h>

#include <vector>

namespace ldporter::gui {
namespace {

PreviewPicture Picture(std::uint32_t sub, std::uint32_t index, bool edited) {
  PreviewPicture picture;
  picture.Name = {sub, index};
  picture.Edited = edited;
  return picture;
}

bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The archive's 0_0 and 0_1, then the edited file's in another order, and its 2_0 alone.
const std::vector<PreviewPicture> kPictures = {Picture(0, 0, false), Picture(0, 1, false), Picture(0, 1, true),
                                               Picture(0, 0, true), Picture(2, 0, true)};

TEST(BeforeAfterLayoutTest, EachEditedTextureStandsBesideTheArchivesOfItsName) {
  const RECT pane{0, 0, 216, 900};
  const BeforeAfterLayout layout = LayOutBeforeAfter(kPictures, pane, 34);
  ASSERT_EQ(layout.Pictures.size(), kPictures.size());
  const auto& at = layout.Pictures;
  EXPECT_EQ(at[3].top, at[0].top);  // 0_0 after, beside 0_0 before
  EXPECT_GT(at[3].left, at[0].right);
  EXPECT_EQ(at[2].top, at[1].top);  // 0_1
  EXPECT_GT(at[1].top, at[0].bottom);
  EXPECT_GT(at[4].top, at[1].bottom);  // 2_0, which the archive lacks: a row of its own, on the right
  EXPECT_EQ(at[4].left, at[3].left);
  EXPECT_LT(layout.ArchiveTitle.bottom, at[0].top + 1);
  EXPECT_EQ(layout.EditedTitle.left, at[3].left);
  // A caption under each row: the left picture's, or that of one alone on the right.
  for (const std::size_t captioned : {0U, 1U, 4U})
    EXPECT_LT(layout.Captions[captioned].left, layout.Captions[captioned].right);
  for (const std::size_t besides : {2U, 3U}) EXPECT_EQ(layout.Captions[besides].right, layout.Captions[besides].left);
}

TEST(BeforeAfterLayoutTest, PicturesShrinkToFitThePane) {
  for (const RECT pane : {RECT{0, 0, 216, 900}, RECT{0, 0, 216, 300}, RECT{0, 0, 400, 260}}) {
    SCOPED_TRACE(pane.bottom);
    const BeforeAfterLayout layout = LayOutBeforeAfter(kPictures, pane, 34);
    EXPECT_LE(layout.Side, static_cast<int>(kPreviewSide));
    for (std::size_t i = 0; i < kPictures.size(); ++i) {
      EXPECT_EQ(layout.Pictures[i].right - layout.Pictures[i].left, layout.Side);
      EXPECT_GE(layout.Pictures[i].left, pane.left);
      EXPECT_LE(layout.Pictures[i].right, pane.right);
      EXPECT_LE(layout.Pictures[i].bottom, pane.bottom);
      EXPECT_LE(layout.Captions[i].bottom, pane.bottom);
      for (std::size_t j = 0; j < i; ++j)
        EXPECT_FALSE(Overlap(layout.Pictures[i], layout.Pictures[j])) << i << " " << j;
    }
  }
}

}  // namespace
}  // namespace ldporter::gui
