// ldkit png end to end: a PNG of each kind with the decoder's pixels, as Pillow reads it;
// folders searched to every depth; DDS files it cannot take passed over with their reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/kit_texture_fixture.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "support/dds_reader.h"
#include "support/sample_archive.h"
#include "texture/block_decode.h"
#include "texture/dds_format.h"
#include "texture/dds_parser.h"

namespace ldporter::testing {
namespace {

class KitPngTest : public KitTextureTest {};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

// Every texture of the sample, one of each kind: the PNG holds the pixels of the DDS
// file's full-size level as the program decodes them, which is as Pillow decodes them.
TEST_F(KitPngTest, EachKindBecomesThePixelsOfItsFullSizeLevel) {
  SampleArchive().WriteTo(ArchivePath());
  ASSERT_EQ(Ldporter({L"e", L"3", L"3", L"4", L"y"}).ExitStatus, 0);
  const RunOutcome outcome = Kit({L"png", Native(L"Extracted/A/Textures"), L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const nlohmann::json report = Json(outcome);
  const std::vector<SampleTexture> textures = SampleTextures();
  ASSERT_EQ(report["files"].size(), textures.size());
  EXPECT_EQ(report["written"], textures.size());
  EXPECT_EQ(report["refused"], 0);
  EXPECT_EQ(report["failed"], 0);
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const SampleTexture& texture = textures[i];
    SCOPED_TRACE(texture.File);
    const std::wstring dds = L"Extracted/A/Textures/" + Wide(texture.File);
    const std::wstring png = dds.substr(0, dds.size() - 4) + L".png";
    const nlohmann::json& file = report["files"][i];
    EXPECT_EQ(file["dds"], JsonPath(dds));
    EXPECT_EQ(file["png"], JsonPath(png));
    EXPECT_EQ(file["outcome"], "written");
    EXPECT_TRUE(file["reason"].is_null());
    EXPECT_EQ(file["shape"]["width"], texture.Shape.Width);
    EXPECT_EQ(file["shape"]["height"], texture.Shape.Height);
    EXPECT_EQ(file["shape"]["levels"], texture.Shape.LevelCount);

    const Bytes ddsFile = Read(dds);
    const ParsedDds parsed = ParseDds(ddsFile);
    ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
    const RgbaImage decoded =
        DecodeLevel(parsed.Shape.Kind, parsed.Shape.Width, parsed.Shape.Height, parsed.Payload).value();
    const PillowLevels pillow = DecodeWithPillow(Folder() / png, 1, Folder() / "pixels");
    ASSERT_EQ(pillow.ExitCode, 0) << pillow.Output;
    EXPECT_EQ(pillow.Pixels, decoded.Pixels);
  }
}

TEST_F(KitPngTest, TellsEachFileInTheUsersLanguage) {
  const DdsShape shape{TextureKind::kDxt5, 8, 4, 2};
  Write(L"tex/a.DDS", DdsFileBytes(shape, PatternPayload(shape, 1)));
  const RunOutcome english = Kit({L"png", Native(L"tex/a.DDS")});
  EXPECT_EQ(english.ExitStatus, 0) << english.Errors;
  EXPECT_EQ(english.Output,
            Lines({L"Wrote " + Native(L"tex/a.png") + L" from " + Native(L"tex/a.DDS") + L" (DXT5 8x4, 2 levels).",
                   L"1 written, 0 refused, 0 could not be read or written."}));
  const RunOutcome chinese = Kit({L"png", Native(L"tex")}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 0) << chinese.Errors;
  EXPECT_EQ(chinese.Output,
            Lines({L"已写出 " + Native(L"tex/a.png") + L"，取自 " + Native(L"tex/a.DDS") + L"（DXT5 8x4，2 级）。",
                   L"写出 1 个，拒绝 0 个，0 个无法读取或写入。"}));
  EXPECT_TRUE(Exists(L"tex/a.png"));
}

// A picture edited since png made it is kept on the next run, which writes the others;
// --force replaces it.
TEST_F(KitPngTest, AnEditedPictureSurvivesASecondPng) {
  const DdsShape shape{TextureKind::kDxt5, 8, 4, 2};
  Write(L"tex/a.dds", DdsFileBytes(shape, PatternPayload(shape, 1)));
  Write(L"tex/b.dds", DdsFileBytes(shape, PatternPayload(shape, 2)));
  ASSERT_EQ(Kit({L"png", Native(L"tex")}).ExitStatus, 0);
  const Bytes made = Read(L"tex/a.png");
  const Bytes edited = PngOf(GradientPicture(8, 4));
  Write(L"tex/a.png", edited);

  const RunOutcome again = Kit({L"png", Native(L"tex"), L"--json"});
  EXPECT_EQ(again.ExitStatus, 0) << again.Errors;
  const nlohmann::json report = Json(again);
  EXPECT_EQ(report["files"][0]["outcome"], "kept_edited");
  EXPECT_EQ(report["files"][1]["outcome"], "written");
  EXPECT_EQ(report["kept_edited"], 1);
  EXPECT_EQ(report["written"], 1);
  EXPECT_EQ(Read(L"tex/a.png"), edited);
  const RunOutcome text = Kit({L"png", Native(L"tex/a.dds")});
  EXPECT_EQ(text.Output,
            Lines({L"Kept " + Native(L"tex/a.png") + L": its pixels are not those of " + Native(L"tex/a.dds") +
                       L", so it was edited since it was made (--force replaces it).",
                   L"1 edited pictures kept.", L"0 written, 0 refused, 0 could not be read or written."}));

  const RunOutcome forced = Kit({L"png", Native(L"tex/a.dds"), L"--force"});
  EXPECT_EQ(forced.ExitStatus, 0) << forced.Errors;
  EXPECT_EQ(Read(L"tex/a.png"), made);
}

// A DDS file the program cannot take, in a folder below one with a file it can.
struct DamagedCase : NamedCase<DamagedCase> {
  Bytes File;
  const char* Reason;
  std::wstring English;  // what follows "<file> is passed over: "
};

Bytes Dxt1File() {
  const DdsShape shape{TextureKind::kDxt1, 8, 8, 2};
  return DdsFileBytes(shape, PatternPayload(shape, 2));
}

Bytes WithField(Bytes file, std::size_t offset, std::uint32_t value) {
  SetField(file, offset, value);
  return file;
}

Bytes CutTo(Bytes file, std::size_t length) {
  file.resize(length);
  return file;
}

Bytes TooWideForPng() {
  const DdsShape shape{TextureKind::kRgba32, 32769, 1, 1};
  return DdsFileBytes(shape, PatternPayload(shape, 3));
}

class KitPngDamagedTest : public KitPngTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(KitPngDamagedTest, IsPassedOverWithItsReasonAndTheOthersAreWritten) {
  const DamagedCase& c = GetParam();
  Write(L"tex/good.dds", Dxt1File());
  Write(L"tex/deeper/bad.dds", c.File);
  const RunOutcome outcome = Kit({L"png", Native(L"tex")});
  EXPECT_EQ(outcome.ExitStatus, 1);
  EXPECT_EQ(outcome.Errors, Lines({Native(L"tex/deeper/bad.dds") + L" is passed over: " + c.English}));
  EXPECT_TRUE(Exists(L"tex/good.png"));
  EXPECT_FALSE(Exists(L"tex/deeper/bad.png"));

  const nlohmann::json report = Json(Kit({L"png", Native(L"tex"), L"--json"}));
  ASSERT_EQ(report["files"].size(), 2U);
  const nlohmann::json& bad = report["files"][0];  // tex/deeper/ sorts before tex/good
  EXPECT_EQ(bad["dds"], JsonPath(L"tex/deeper/bad.dds"));
  EXPECT_EQ(bad["outcome"], "refused");
  EXPECT_EQ(bad["reason"], c.Reason);
  EXPECT_EQ(report["files"][1]["outcome"], "written");
  EXPECT_EQ(report["refused"], 1);
}

INSTANTIATE_TEST_SUITE_P(
    Files, KitPngDamagedTest,
    ::testing::Values(
        DamagedCase{{"ShorterThanAHeader"}, Bytes(100, 0x44), "dds_too_short", L"it is shorter than a DDS header."},
        DamagedCase{{"NotDds"}, WithField(Dxt1File(), 0, 0x20534444 + 1), "not_dds", L"it is not a DDS file."},
        DamagedCase{{"DamagedHeader"},
                    WithField(Dxt1File(), dds::kSize, 100),
                    "dds_bad_header",
                    L"it is a DDS file with a damaged header."},
        DamagedCase{{"OtherPixelFormat"},
                    WithField(Dxt1File(), dds::kFourCC, dds::FourCC("DXT3")),
                    "unsupported_pixel_format",
                    L"it is of a pixel format other than DXT1, DXT5 and 32-bit RGBA."},
        DamagedCase{{"CutShort"},
                    CutTo(Dxt1File(), 128 + 32 + 7),
                    "dds_cut_short",
                    L"it is cut short: it ends before the levels its header describes."},
        DamagedCase{{"TooWideForPng"},
                    TooWideForPng(),
                    "too_large_for_png",
                    L"a PNG holds at most 32768 pixels a side and 1 GiB of pixels."}),
    CaseName());

TEST_F(KitPngTest, ChineseReasons) {
  Write(L"bad.dds", Bytes(100, 0x44));
  const RunOutcome outcome = Kit({L"png", L"bad.dds"}, KitLanguage::kChinese);
  EXPECT_EQ(outcome.ExitStatus, 1);
  EXPECT_EQ(outcome.Errors, Lines({L"已跳过 bad.dds：它比 DDS 文件头还短。"}));
}

TEST_F(KitPngTest, APathThatIsNotThereEndsWithStatusTwo) {
  Write(L"a.dds", Dxt1File());
  const RunOutcome outcome = Kit({L"png", L"missing.dds", L"a.dds"});
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors, Lines({L"missing.dds does not exist."}));
  EXPECT_TRUE(Exists(L"a.png"));
}

// --help of each texture command names its arguments and options; a missing argument is
// a usage error.
TEST_F(KitPngTest, EachTextureCommandHasItsHelp) {
  for (const auto& [command, argument] : {std::pair{L"png", "PATH"}, {L"dds", "FILE"}, {L"pack", "ENTRY"}}) {
    const RunOutcome help = Kit({command, L"--help"});
    EXPECT_EQ(help.ExitStatus, 0);
    EXPECT_NE(help.Output.find(argument), std::string::npos) << help.Output;
    EXPECT_NE(help.Output.find("--json"), std::string::npos) << help.Output;
    EXPECT_EQ(Kit({command}).ExitStatus, 2);
  }
}

}  // namespace
}  // namespace ldporter::testing
