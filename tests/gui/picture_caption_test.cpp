// The caption under a preview's picture: its kind, size and levels, one level told in the
// singular, in both languages.
#include <gtest/gtest.h>

#include <string>

#include "gui/preview_pane.h"

namespace ldporter::gui {
namespace {

struct CaptionCase {
  TextureKind Kind;
  std::uint32_t Width, Height, Levels;
  Language In;
  std::wstring Expected;
};

TEST(PictureCaptionTest, TellsKindSizeAndLevels) {
  const CaptionCase cases[] = {
      {TextureKind::kDxt1, 64, 64, 7, Language::kEnglish, L"DXT1 64×64, 7 levels"},
      {TextureKind::kRgba32, 32, 32, 1, Language::kEnglish, L"RGBA32 32×32, 1 level"},
      {TextureKind::kDxt5, 64, 32, 1, Language::kChinese, L"DXT5 64×32，1 级"},
      {TextureKind::kDxt5, 64, 32, 6, Language::kChinese, L"DXT5 64×32，6 级"},
  };
  for (const CaptionCase& c : cases) {
    PreviewPicture picture;
    picture.Kind = c.Kind;
    picture.Width = c.Width;
    picture.Height = c.Height;
    picture.LevelCount = c.Levels;
    EXPECT_EQ(PictureCaption(picture, Words(c.In)), c.Expected);
  }
}

}  // namespace
}  // namespace ldporter::gui
