// ldkit dds end to end: each kind rebuilt in the exact shape of the DDS file beside the
// PNG, lower levels by the box filter, 32-bit pixels exactly; DXT1's lost transparency
// told; each refusal, with the old DDS file left as it was.
#include <gtest/gtest.h>

#include <string>

#include "e2e/kit_texture_fixture.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"

namespace ldporter::testing {
namespace {

// Runs ldkit dds on PNG and DDS files written into the test's folder and checks the exit status,
// the text in both languages, the JSON report and the bytes left on disk. A typical case writes a
// .dds and a .png of the same name, runs the command, and compares the rebuilt payload with what
// EncodedChain gives for the same picture. Original supplies DDS files with unusual header bytes,
// so a header written afresh would not match. A successful run overwrites the DDS file, so a later
// run in the same test starts from the result of the one before.
class KitDdsTest : public KitTextureTest {};

// A DDS file as another writer might have made it: bytes in the fields export leaves 0,
// and a payload the new file must not keep.
Bytes Original(const DdsShape& shape) {
  // The pattern is not the encoding of the test's picture, so a level that dds left as it was
  // would show up in the payload comparison.
  Bytes file = DdsFileBytes(shape, PatternPayload(shape, 9));
  SetField(file, 20, 0x12345678);  // dwPitchOrLinearSize
  // Offsets 32 to 72 are the header's eleven reserved 32-bit fields. The loop must stop before 76,
  // where the pixel format starts: overwriting that would change what kind of texture the file is.
  for (std::size_t reserved = 32; reserved < 76; reserved += 4) SetField(file, reserved, 0xA5A5A5A5);
  return file;
}

struct KindCase : NamedCase<KindCase> {
  DdsShape Shape;
};

class KitDdsKindTest : public KitDdsTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(KitDdsKindTest, KeepsTheHeaderAndEncodesEveryLevelOfTheBoxFilter) {
  const DdsShape& shape = GetParam().Shape;
  const Bytes original = Original(shape);
  // With 255 the DXT1 picture is opaque, which the check of alpha_dropped below relies on. The
  // other two kinds store alpha, so 40 sends some transparency through them.
  const RgbaImage picture = GradientPicture(shape.Width, shape.Height, shape.Kind == TextureKind::kDxt1 ? 255 : 40);
  Write(L"tex/0_0.dds", original);
  Write(L"tex/0_0.png", PngOf(picture));
  const RunOutcome outcome = Kit({L"dds", Native(L"tex/0_0.png"), L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  const nlohmann::json report = Json(outcome);
  ASSERT_EQ(report["files"].size(), 1U);
  const nlohmann::json& file = report["files"][0];
  EXPECT_EQ(file["png"], JsonPath(L"tex/0_0.png"));
  EXPECT_EQ(file["dds"], JsonPath(L"tex/0_0.dds"));
  EXPECT_EQ(file["outcome"], "written");
  EXPECT_EQ(file["shape"]["levels"], shape.LevelCount);
  EXPECT_EQ(file["alpha_dropped"], false);
  EXPECT_EQ(report["written"], 1);

  const Bytes rebuilt = Read(L"tex/0_0.dds");
  // This has to be an ASSERT: the next lines slice both files at byte 128, which a shorter file
  // would not survive.
  ASSERT_EQ(rebuilt.size(), original.size());
  // 4 bytes of magic and 124 of header make 128. They must come back unchanged, including the odd
  // pitch and reserved fields that Original set.
  EXPECT_EQ(Bytes(rebuilt.begin(), rebuilt.begin() + 128), Bytes(original.begin(), original.begin() + 128));
  EXPECT_EQ(Bytes(rebuilt.begin() + 128, rebuilt.end()), EncodedChain(shape, picture));
  // Block compression loses detail, so only the 32-bit kind can be decoded and compared with the
  // picture pixel for pixel. Its case has one level, so the payload is that level alone: 9 x 5 x 4
  // = 180 bytes.
  if (shape.Kind == TextureKind::kRgba32) {
    const ParsedDds parsed = ParseDds(rebuilt);
    ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
    EXPECT_EQ(DecodeLevel(shape.Kind, shape.Width, shape.Height, parsed.Payload), picture);
  }
  EXPECT_FALSE(Exists(L"tex/0_0.dds.partial"));
}

// The first two cases have full chains: 64x32 halves through 32, 16, 8, 4, 2 to 1, which is 7
// levels, and 24x12 goes 24, 12, 6, 3, 1, which is 5, with an odd side on the way. The last has a
// single level although 9x5 could have more, so the level count must come from the old file and
// not from the size.
INSTANTIATE_TEST_SUITE_P(Kinds, KitDdsKindTest,
                         ::testing::Values(KindCase{{"Dxt1"}, {TextureKind::kDxt1, 64, 32, 7}},
                                           KindCase{{"Dxt5"}, {TextureKind::kDxt5, 24, 12, 5}},
                                           KindCase{{"Rgba32"}, {TextureKind::kRgba32, 9, 5, 1}}),
                         CaseName());

// The warning goes to the error stream while the run still counts as a success: status 0, the
// usual lines on standard output and a rebuilt file.
TEST_F(KitDdsTest, Dxt1WarnsOnceThatTransparencyIsLost) {
  const DdsShape shape{TextureKind::kDxt1, 16, 16, 1};
  const RgbaImage picture = GradientPicture(16, 16, 0);
  Write(L"a.dds", Original(shape));
  Write(L"a.png", PngOf(picture));
  const RunOutcome english = Kit({L"dds", L"a.png"});
  EXPECT_EQ(english.ExitStatus, 0) << english.Errors;
  EXPECT_EQ(english.Errors, Lines({L"a.png has pixels that are not opaque: DXT1 keeps no transparency here, so they "
                                   L"are opaque in a.dds."}));
  EXPECT_EQ(english.Output, Lines({L"Wrote a.dds from a.png (DXT1 16x16, 1 level).",
                                   L"1 written, 0 refused, 0 could not be read or written."}));
  const Bytes rebuilt = Read(L"a.dds");
  const ParsedDds parsed = ParseDds(rebuilt);
  ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
  EXPECT_EQ(Bytes(parsed.Payload.begin(), parsed.Payload.end()), EncodedChain(shape, picture));

  // The warning depends on the picture, which no run changes, so it comes again although a.dds has
  // already been rebuilt as opaque.
  const RunOutcome chinese = Kit({L"dds", L"a.png"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 0);
  EXPECT_EQ(chinese.Errors,
            Lines({L"a.png 含有不完全不透明的像素：此处 DXT1 不保存透明度，这些像素在 a.dds 中将是不透明的。"}));
  EXPECT_EQ(Json(Kit({L"dds", L"a.png", L"--json"}))["files"][0]["alpha_dropped"], true);
}

// A picture saved without its alpha channel over a texture with transparency.
TEST_F(KitDdsTest, WarnsWhenAnOpaquePictureReplacesATextureWithTransparency) {
  // The old texture is encoded from a real picture with transparent pixels instead of a pattern,
  // because this warning depends on what the old DDS file's pixels hold.
  const DdsShape shape{TextureKind::kDxt5, 8, 8, 1};
  Write(L"a.dds", DdsFileBytes(shape, EncodedChain(shape, GradientPicture(8, 8, 0))));
  Write(L"a.png", PngOf(GradientPicture(8, 8)));
  const RunOutcome outcome = Kit({L"dds", L"a.png"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_EQ(outcome.Errors, Lines({L"a.png is opaque everywhere, but the texture in a.dds has pixels that are not: "
                                   L"they are opaque now. Keep the picture's alpha channel when you save it."}));
  EXPECT_EQ(Json(Kit({L"dds", L"a.png", L"--json"}))["files"][0]["transparency_lost"], false)
      << "the texture is opaque now";
  // The runs above left an opaque texture, so the transparent one is put back before the JSON flag
  // can be seen as true.
  Write(L"a.dds", DdsFileBytes(shape, EncodedChain(shape, GradientPicture(8, 8, 0))));
  EXPECT_EQ(Json(Kit({L"dds", L"a.png", L"--json"}))["files"][0]["transparency_lost"], true);
}

// A PNG file the command does not take, given before one it does: it is refused with its
// reason, its DDS file stays as it was, and the other is written.
struct RefusalCase : NamedCase<RefusalCase> {
  std::optional<Bytes> Dds;  // beside the PNG; nothing for none
  Bytes Png;
  const char* Reason;
  std::wstring English;
  std::wstring Chinese;
};

// 8x8 with 4 levels takes 4 + 1 + 1 + 1 = 7 DXT5 blocks of 16 bytes, so a whole file is 128 + 112
// = 240 bytes.
const DdsShape kShape{TextureKind::kDxt5, 8, 8, 4};

Bytes Cut(Bytes bytes, std::size_t length) {
  bytes.resize(length);
  return bytes;
}

class KitDdsRefusalTest : public KitDdsTest, public ::testing::WithParamInterface<RefusalCase> {};

// The bad file is named first, so good.dds is written only if the run carries on after a refusal.
// One refusal is enough for status 1, even with another file written.
TEST_P(KitDdsRefusalTest, IsRefusedAndTheOthersGoOn) {
  const RefusalCase& c = GetParam();
  if (c.Dds) Write(L"bad.dds", *c.Dds);
  Write(L"bad.png", c.Png);
  Write(L"good.dds", Original(kShape));
  Write(L"good.png", PngOf(GradientPicture(8, 8, 0)));
  const RunOutcome english = Kit({L"dds", L"bad.png", L"good.png"});
  EXPECT_EQ(english.ExitStatus, 1);
  EXPECT_EQ(english.Errors, Lines({c.English}));
  EXPECT_EQ(english.Output, Lines({L"Wrote good.dds from good.png (DXT5 8x8, 4 levels).",
                                   L"1 written, 1 refused, 0 could not be read or written."}));
  // Original's payload is a pattern, so any real rebuild makes the file differ from it.
  EXPECT_NE(Read(L"good.dds"), Original(kShape));
  if (c.Dds) {
    EXPECT_EQ(Read(L"bad.dds"), *c.Dds);
  } else {
    EXPECT_FALSE(Exists(L"bad.dds"));
  }

  // The refusal left bad.png and its DDS file as they were, so the same refusal can be asked for
  // again in Chinese and as JSON.
  const RunOutcome chinese = Kit({L"dds", L"bad.png"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 1);
  EXPECT_EQ(chinese.Errors, Lines({c.Chinese}));
  const nlohmann::json report = Json(Kit({L"dds", L"bad.png", L"--json"}));
  EXPECT_EQ(report["files"][0]["outcome"], "refused");
  EXPECT_EQ(report["files"][0]["reason"], c.Reason);
  EXPECT_EQ(report["refused"], 1);
}

// Each row breaks one thing. 200 bytes of 0x50 fail at the first byte of the PNG signature, which
// is 0x89. A cut at 60 keeps the signature and the image header, 33 bytes together, so that file
// is a damaged PNG and not a foreign one. A cut at 150 leaves the DDS header whole with 22 of its
// 112 payload bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, KitDdsRefusalTest,
    ::testing::Values(RefusalCase{{"NoDdsBeside"},
                                  std::nullopt,
                                  PngOf(GradientPicture(8, 8)),
                                  "no_dds",
                                  L"bad.png is refused: there is no bad.dds beside it.",
                                  L"已拒绝 bad.png：旁边没有 bad.dds。"},
                      RefusalCase{{"OtherSize"},
                                  Original(kShape),
                                  PngOf(GradientPicture(8, 16)),
                                  "other_size",
                                  L"bad.png is refused: it is 8x16 pixels, and bad.dds is 8x8.",
                                  L"已拒绝 bad.png：其尺寸为 8x16 像素，而 bad.dds 为 8x8。"},
                      RefusalCase{{"NotPng"},
                                  Original(kShape),
                                  Bytes(200, 0x50),
                                  "not_png",
                                  L"bad.png is refused: it is not a PNG file.",
                                  L"已拒绝 bad.png：它不是 PNG 文件。"},
                      RefusalCase{{"DamagedPng"},
                                  Original(kShape),
                                  Cut(PngOf(GradientPicture(8, 8)), 60),
                                  "png_damaged",
                                  L"bad.png is refused: it is a damaged PNG file.",
                                  L"已拒绝 bad.png：它是已损坏的 PNG 文件。"},
                      RefusalCase{
                          {"DamagedDds"},
                          Cut(Original(kShape), 150),
                          PngOf(GradientPicture(8, 8)),
                          "dds_unreadable",
                          L"bad.png is refused: bad.dds is cut short: it ends before the levels its header describes.",
                          L"已拒绝 bad.png：bad.dds 不完整：在文件头所述的各级数据之前就结束了。"}),
    CaseName());

// A path that does not exist gives status 2, unlike a PNG file that is there but refused, which
// gives 1.
TEST_F(KitDdsTest, APngThatIsNotThereEndsWithStatusTwo) {
  const RunOutcome outcome = Kit({L"dds", L"missing.png"});
  EXPECT_EQ(outcome.ExitStatus, 2);
  EXPECT_EQ(outcome.Errors, Lines({L"missing.png does not exist."}));
}

}  // namespace
}  // namespace ldporter::testing
