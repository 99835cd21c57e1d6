/*
 * Replaces one texture of an entry held in memory with a picture or DDS file, and compares the
 * import file that results with the one that exporting, converting and packing the same entry
 * gives. The fixture writes the chosen file into a temporary folder, calls the replacement and
 * looks for its result at one fixed import path. Because that path is shared by the steps of a
 * test, a file left by one step has to be removed before the next is judged. Other tests cover
 * input that is refused, input that changes nothing, and input taken with a warning.
 */
#include "front/texture_replacement.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "front/entry_pack.h"
#include "support/dds_file_builder.h"
#include "support/sample_pictures.h"
#include "support/temp_dir.h"
#include "support/texture_container_builder.h"
#include "texture/png_codec.h"
#include "texture/texture_extract.h"

namespace ldporter {
namespace {

using testing::Bytes;

constexpr std::uint32_t kEntry = 3;
constexpr DdsShape kDxt1{TextureKind::kDxt1, 16, 8, 3};
constexpr DdsShape kRgba{TextureKind::kRgba32, 4, 4, 1};

// A DXT1 texture, then a 32-bit one whose pixels are all half transparent.
Bytes EntryContent() {
  // MakeTexture takes width and height as powers of two: 4 and 3 give 16x8, 2 and 2 give 4x4. The
  // second texture has 16 pixels of 4 bytes, hence 64 bytes of 0x80, alpha included. The order
  // matters, as the tests address the two as {0, 0} and {0, 1}.
  return testing::TextureContainerBuilder()
      .Add(testing::MakeTexture(6, 4, 3, 3, testing::PatternPayload(kDxt1, 1)))
      .Add(testing::MakeTexture(1, 2, 2, 1, Bytes(64, 0x80)))
      .Build();
}

// An opaque picture.
Bytes PngOf(std::uint32_t width, std::uint32_t height) {
  return WritePng(testing::SamplePicture(width, height, "DXT1", false)).File;
}

// Serves both export and packing as their reporter and keeps just the entry's outcome. That starts
// as kFailed, so a pack that never reports an end is not mistaken for a written one.
class Quiet final : public EntryPackReporter, public TextureReporter {
 public:
  void BeginEntry(std::uint32_t, const std::wstring&, const std::wstring&) override {}
  void PassedOver(const std::wstring&) override {}
  void Judged(const TextureFile&, const ReplacementResult&, const TextureFile*) override {}
  void Unread(const TextureFile&, FileReadOutcome) override {}
  void PictureDiffers(const TextureFile&, const std::wstring&, bool, const std::wstring&) override {}
  void PictureNotMade(const TextureFile&, const Conversion&) override {}
  void Warn(const std::wstring&) override {}
  void EndEntry(EntryOutcome outcome, const char*, const std::wstring&) override { Ended = outcome; }
  void TextureFailed(TextureFailure) override {}
  EntryOutcome Ended = EntryOutcome::kFailed;
};

class TextureReplacementTest : public ::testing::Test {
 protected:
  std::wstring Wide(const std::string& relative) const { return (dir_.Path() / relative).wstring(); }

  // Writes the file the user picks, and replaces texture `texture` of the entry with it.
  TextureReplaced Replace(const std::string& name, const Bytes& bytes, TextureFileName texture = {0, 0}) {
    // The file must be on disk first, since the replacement is given its path; the entry's content
    // is passed from memory.
    testing::WriteFileBytes(dir_.Path() / name, bytes);
    return ReplaceTexture(content_, {kEntry, texture, Wide(name), ImportFile()}, folders_, say_);
  }
  std::wstring ImportFile() const { return JoinPath(folders_.ImportDir, EntryFileName(kEntry)); }
  bool Written() const { return std::filesystem::exists(std::filesystem::path(ImportFile())); }

  // What ldkit's way makes of a picture: the entry exported with its textures, the picture
  // beside the DDS file it edits, and the entry packed from it.
  Bytes PackedAsLdkitPacks(const Bytes& png) {
    // Export has to run first: it makes the folder that the entry's own file is then written to.
    Export();
    testing::WriteFileBytes(std::filesystem::path(JoinPath(folders_.ExtractedDir, EntryFileName(kEntry))), content_);
    Quiet quiet;
    // The folder is the entry's number without padding, kEntry as text, and the picture shares its
    // stem with 0_0.dds, the texture it replaces.
    testing::WriteFileBytes(std::filesystem::path(JoinPath(folders_.TextureDir, L"3")) / "0_0.png", png);
    PackEntry(folders_, kEntry, true, quiet, say_);
    EXPECT_EQ(quiet.Ended, EntryOutcome::kWritten);
    Bytes packed = testing::ReadFileBytes(std::filesystem::path(ImportFile()));
    // Removed so that a later look at the import path cannot find this file in place of the
    // replacement's own. The exported folder stays, and with it the DDS file.
    std::filesystem::remove(std::filesystem::path(ImportFile()));
    return packed;
  }

  // The entry's textures, as export cuts them out.
  void Export() {
    // The root comes before the folder inside it.
    MakeDirectoryIfMissing(folders_.ExtractedRoot);
    MakeDirectoryIfMissing(folders_.ExtractedDir);
    Quiet quiet;
    ExtractTextures(content_, kEntry, 0, folders_.TextureDir, quiet);
  }

  // Members are initialised in the order declared, and folders_ is built from the path of dir_, so
  // dir_ must stay above it.
  testing::TempDir dir_;
  Workspace folders_ = WorkspaceOf(dir_.Path().wstring(), L"A");
  Bytes content_ = EntryContent();
  Words say_{Language::kEnglish};
};

TEST_F(TextureReplacementTest, PictureAndItsDdsFilePackAsLdkitDdsAndPackDo) {
  const Bytes png = PngOf(16, 8);
  const Bytes expected = PackedAsLdkitPacks(png);

  const TextureReplaced fromPicture = Replace("edited.png", png);
  ASSERT_EQ(fromPicture.Outcome, TextureReplaceOutcome::kWritten);
  EXPECT_EQ(testing::ReadFileBytes(std::filesystem::path(ImportFile())), expected);
  // Without this, a pack and a replacement that both left the entry as it was would pass as equal.
  EXPECT_NE(expected, content_);
  std::filesystem::remove(std::filesystem::path(ImportFile()));

  // The DDS file ldkit dds made beside the picture.
  const Bytes made = testing::ReadFileBytes(std::filesystem::path(JoinPath(folders_.TextureDir, L"3")) / "0_0.dds");
  // The upper-case extension also checks that a DDS file is recognised whatever the case of its
  // name.
  ASSERT_EQ(Replace("made.DDS", made).Outcome, TextureReplaceOutcome::kWritten);
  EXPECT_EQ(testing::ReadFileBytes(std::filesystem::path(ImportFile())), expected);
}

TEST_F(TextureReplacementTest, RefusalsWriteNothingAndSayWhy) {
  // Each row breaks one condition: 8 pixels of width where 16 are needed, bytes that are no PNG, a
  // DDS file of another shape, and texture 0_7 in an entry that has only 0_0 and 0_1. The last
  // picture has the right size for 0_0, so the name alone is at fault.
  const struct {
    const char* Name;
    Bytes File;
    TextureFileName Texture;
    const wchar_t* Why;
  } cases[] = {
      {"small.png", PngOf(8, 8), {0, 0}, L"it is 8x8 pixels, and texture 0_0 of entry 3 is 16x8."},
      {"text.png", Bytes{'t', 'e', 'x', 't'}, {0, 0}, L"it is not a PNG file."},
      {"other.dds",
       testing::DdsFileBytes(kRgba, Bytes(64, 1)),
       {0, 0},
       L"it is RGBA 4x4, 1 level, and the texture is DXT1 16x8, 3 levels."},
      {"missing.png", PngOf(16, 8), {0, 7}, L"the entry has no texture that export names so."},
  };
  for (const auto& refused : cases) {
    SCOPED_TRACE(refused.Name);
    const TextureReplaced result = Replace(refused.Name, refused.File, refused.Texture);
    EXPECT_EQ(result.Outcome, TextureReplaceOutcome::kRefused);
    ASSERT_FALSE(result.Lines.empty());
    EXPECT_NE(result.Lines.front().find(refused.Why), std::wstring::npos)
        << std::string(result.Lines.front().begin(), result.Lines.front().end());
    EXPECT_NE(result.Lines.back().find(L"is not written"), std::wstring::npos);
    // Nothing is removed between the rows, so a file written by one would fail the later ones too.
    EXPECT_FALSE(Written());
  }
}

TEST_F(TextureReplacementTest, TheTexturesOwnBytesChangeNothing) {
  Export();
  const Bytes own = testing::ReadFileBytes(std::filesystem::path(JoinPath(folders_.TextureDir, L"3")) / "0_1.dds");
  const TextureReplaced result = Replace("own.dds", own, {0, 1});
  EXPECT_EQ(result.Outcome, TextureReplaceOutcome::kUnchanged);
  EXPECT_FALSE(Written());
}

TEST_F(TextureReplacementTest, AnOpaquePictureOfATransparentTextureIsTakenWithAWarning) {
  // The picture has the texture's own 4x4 size, which leaves the lost transparency as the thing to
  // warn about.
  const TextureReplaced result = Replace("opaque.png", PngOf(4, 4), {0, 1});
  ASSERT_EQ(result.Outcome, TextureReplaceOutcome::kWritten);
  ASSERT_EQ(result.Warnings.size(), 1U);
  EXPECT_NE(result.Warnings[0].find(L"Keep the picture's alpha channel"), std::wstring::npos);
  EXPECT_TRUE(Written());
}

}  // namespace
}  // namespace ldporter
