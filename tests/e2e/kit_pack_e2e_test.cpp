// ldkit pack end to end: textures of a whole-entry container and of a sub-file table with
// a gap in its sub-numbers replaced, every other byte kept; ldporter's import and a new
// export then give back the packed DDS files byte for byte; each refusal keeps the entry
// from being written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/kit_texture_fixture.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"
#include "texture/block_decode.h"
#include "texture/dds_parser.h"

namespace ldporter::testing {
namespace {

namespace fs = std::filesystem;

// With 8 bytes for each 4×4 block, the three levels take 64, 16 and 8 bytes, 88 in all. The 32-bit
// shape below takes 8 bytes and the DXT5 one 16.
constexpr DdsShape kDxt1{TextureKind::kDxt1, 16, 8, 3};
constexpr DdsShape kRgba{TextureKind::kRgba32, 2, 1, 1};
constexpr DdsShape kDxt5{TextureKind::kDxt5, 4, 4, 1};

// A DXT1 texture of 16×8 and three levels, then a 32-bit one of 2×1.
TextureContainerBuilder TwoTextures() {
  TextureContainerBuilder builder;
  // The second and third arguments are powers of two and the fourth is the number of levels: 4, 3
  // and 3 give 16×8 with three levels, 1, 0 and 1 give 2×1 with one. They must agree with the
  // shape that sizes the payload.
  builder.Add(MakeTexture(6, 4, 3, 3, PatternPayload(kDxt1, 1))).Add(MakeTexture(1, 1, 0, 1, PatternPayload(kRgba, 2)));
  return builder;
}

Bytes OneTexture() { return TextureContainerBuilder().Add(MakeTexture(8, 2, 2, 1, PatternPayload(kDxt5, 3))).Build(); }

// Entry 0 is a container; entry 1 a sub-file table whose containers are sub-files 0 and 2.
std::vector<Bytes> SubFiles() { return {OneTexture(), Bytes(300, 0x5A), TwoTextures().Build()}; }

// Where texture `texture` of TwoTextures() begins in the entry, its container at `at`.
std::size_t PayloadStart(std::size_t at, std::size_t texture, const DdsShape& shape) {
  // Counts back from the payload's end, so `shape` must be the shape of that very texture: for
  // texture 1 the start lies 8 bytes before its end. The container is built again here, which
  // works because its content is fixed.
  return at + TwoTextures().PayloadEnd(texture) - static_cast<std::size_t>(PayloadSize(shape));
}

std::size_t ThirdSubFile() {
  const std::vector<Bytes> subFiles = SubFiles();
  // The table begins with 4 bytes and then has 4 for each sub-file, so 16 bytes for three;
  // sub-files 0 and 1 follow without padding, and sub-file 2 begins right after them.
  return 4 + 4 * subFiles.size() + subFiles[0].size() + subFiles[1].size();
}

Bytes Overwritten(Bytes entry, std::size_t at, const Bytes& payload) {
  // Copies over existing bytes and never grows the entry, so `at` plus the payload's size must
  // stay within it. Taking `entry` by value leaves the caller's bytes as they were.
  std::copy(payload.begin(), payload.end(), entry.begin() + static_cast<std::ptrdiff_t>(at));
  return entry;
}

class KitPackTest : public KitTextureTest {
 protected:
  // Each test starts from a finished export of entries 0 and 1 with their textures, since pack
  // reads the exported files. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ArchiveBuilder archive;
    archive.Compressed(TwoTextures().Build());
    archive.Compressed(SubFileTable(SubFiles()));
    WriteArchive(archive.Build());
    ASSERT_EQ(Ldporter({L"e", L"3", L"0", L"1", L"y"}).ExitStatus, 0);
    // Shows that the exported file holds the unpacked entry, the same bytes on which the tests
    // compute their offsets.
    ASSERT_EQ(Read(L"Extracted/A/00001.data"), SubFileTable(SubFiles()));
  }

  static std::wstring Texture(const std::wstring& file) { return L"Extracted/A/Textures/" + file; }
};

TEST_F(KitPackTest, ReplacesTheTexturesAloneAndImportAndExportGiveThemBack) {
  // The seeds 70 and 80 differ from the 1 and 2 of the original payloads, so that pack sees
  // changed pixels.
  const Bytes newRgba = PatternPayload(kRgba, 70);
  const Bytes newDxt1 = PatternPayload(kDxt1, 80);
  Write(Texture(L"0/0_1.dds"), DdsFileBytes(kRgba, newRgba));
  Write(Texture(L"1/2_0.dds"), DdsFileBytes(kDxt1, newDxt1));
  // One entry is given as 0 and the other as 00001, the way its file is named; both forms must be
  // taken as entry numbers.
  const RunOutcome outcome = Kit({L"pack", L"3", L"0", L"00001", L"--json"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;

  // The expected entries are the originals with one payload overwritten. Comparing whole files
  // therefore also proves that headers, tables, the filler sub-file and the other textures kept
  // their bytes.
  const Bytes entry0 = Overwritten(TwoTextures().Build(), PayloadStart(0, 1, kRgba), newRgba);
  const Bytes entry1 = Overwritten(SubFileTable(SubFiles()), PayloadStart(ThirdSubFile(), 0, kDxt1), newDxt1);
  EXPECT_EQ(Read(L"Import/A/00000.data"), entry0);
  EXPECT_EQ(Read(L"Import/A/00001.data"), entry1);

  const nlohmann::json report = Json(outcome);
  EXPECT_EQ(report["archive"], "LINKDATA_A_ENG.BIN");
  ASSERT_EQ(report["entries"].size(), 2U);
  const nlohmann::json& second = report["entries"][1];
  EXPECT_EQ(second["entry"], 1);
  EXPECT_EQ(second["entry_file"], JsonPath(L"Extracted/A/00001.data"));
  EXPECT_EQ(second["import_file"], JsonPath(L"Import/A/00001.data"));
  EXPECT_EQ(second["outcome"], "written");
  EXPECT_EQ(second["replaced"], 1);
  EXPECT_EQ(second["unchanged"], 2);
  EXPECT_EQ(second["refused"], 0);
  // The order matters, as the loop compares by position: by sub-file, then by index within it. 2_0
  // is the only edited file of this entry, hence one replaced and two unchanged.
  const std::vector<std::pair<std::wstring, const char*>> textures = {
      {L"1/0_0.dds", "unchanged"}, {L"1/2_0.dds", "replaced"}, {L"1/2_1.dds", "unchanged"}};
  ASSERT_EQ(second["textures"].size(), textures.size());
  for (std::size_t i = 0; i < textures.size(); ++i) {
    const nlohmann::json& texture = second["textures"][i];
    EXPECT_EQ(texture["file"], JsonPath(Texture(textures[i].first)));
    EXPECT_EQ(texture["outcome"], textures[i].second);
    EXPECT_TRUE(texture["reason"].is_null());
  }
  EXPECT_EQ(second["textures"][1]["sub"], 2);
  EXPECT_EQ(second["textures"][1]["index"], 0);
  EXPECT_EQ(second["textures"][1]["texture"],
            (nlohmann::json{{"format", "DXT1"}, {"width", 16}, {"height", 8}, {"levels", 3}}));

  // Read before the Extracted folder is deleted below. Without that deletion the later checks
  // could pass on the files edited here and not on a new export.
  const Bytes packedRgba = Read(Texture(L"0/0_1.dds"));
  const Bytes packedDxt1 = Read(Texture(L"1/2_0.dds"));
  const RunOutcome imported = Ldporter({L"i", L"3"});
  ASSERT_EQ(imported.ExitStatus, 0) << imported.Output;
  fs::remove_all(Folder() / "Extracted");
  ASSERT_EQ(Ldporter({L"e", L"3", L"0", L"1", L"y"}).ExitStatus, 0);
  EXPECT_EQ(Read(Texture(L"0/0_1.dds")), packedRgba);
  EXPECT_EQ(Read(Texture(L"1/2_0.dds")), packedDxt1);
  EXPECT_EQ(Read(L"Extracted/A/00000.data"), entry0);
  EXPECT_EQ(Read(L"Extracted/A/00001.data"), entry1);
}

// An edited picture whose DDS file was not made: pack warns of it; with --png it makes the
// DDS file as dds does, and import and a new export bring the picture back.
TEST_F(KitPackTest, PngBringsAnEditedPictureIntoTheArchive) {
  // Makes the PNG files beside the DDS files first. The picture of 0_0 then agrees with its DDS
  // file, so below it has no picture outcome, while 2_0.png is overwritten with something else.
  ASSERT_EQ(Kit({L"png", Native(Texture(L"1"))}).ExitStatus, 0);
  const Bytes original = Read(Texture(L"1/2_0.dds"));
  const RgbaImage picture = GradientPicture(16, 8);
  Write(Texture(L"1/2_0.png"), PngOf(picture));

  // Without --png the DDS file stays as exported, so no texture counts as changed: the run ends
  // with 0 and a warning, and no import file is written.
  const RunOutcome warned = Kit({L"pack", L"3", L"1"});
  EXPECT_EQ(warned.ExitStatus, 0) << warned.Errors;
  EXPECT_EQ(warned.Errors, Lines({L"2_0.png differs from 2_0.dds: make its DDS with ldkit dds, or pack with --png"}));
  EXPECT_FALSE(Exists(L"Import/A/00001.data"));

  const RunOutcome packed = Kit({L"pack", L"3", L"1", L"--png", L"--json"});
  EXPECT_EQ(packed.ExitStatus, 0) << packed.Errors;
  // Copies the entry out of the document. Json returns a temporary, and a reference into it would
  // dangle after this statement.
  const nlohmann::json entry = Json(packed)["entries"][0];
  EXPECT_EQ(entry["outcome"], "written");
  EXPECT_EQ(entry["textures"][1]["picture"], "dds_made");
  EXPECT_EQ(entry["textures"][1]["outcome"], "replaced");
  EXPECT_TRUE(entry["textures"][0]["picture"].is_null());
  const Bytes made = Read(Texture(L"1/2_0.dds"));
  // All three levels are made anew from the edited picture, not just the largest one; otherwise
  // the smaller levels would still show the old image.
  EXPECT_EQ(made, DdsFileBytes(kDxt1, EncodedChain(kDxt1, picture)));

  ASSERT_EQ(Kit({L"import", L"3", L"--no-backup"}).ExitStatus, 0);
  fs::remove_all(Folder() / "Extracted");
  ASSERT_EQ(Kit({L"export", L"3", L"1", L"1", L"--textures"}).ExitStatus, 0);
  const Bytes exported = Read(Texture(L"1/2_0.dds"));
  EXPECT_EQ(exported, made);
  // Guards against a round trip in which nothing happened: the exported file must equal the new
  // DDS file and differ from the one first exported.
  EXPECT_NE(exported, original);
  const ParsedDds parsed = ParseDds(exported);
  ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
  // The largest level comes first in the payload, so decoding it at 16×8 gives an image that can
  // be compared with the picture byte by byte.
  const RgbaImage back = DecodeLevel(TextureKind::kDxt1, 16, 8, parsed.Payload).value();
  int largest = 0;
  for (std::size_t i = 0; i < back.Pixels.size(); ++i) {
    // Both bytes are widened to int before the subtraction, so that a decoded value below the
    // original gives its distance too.
    largest = std::max(largest, std::abs(int{back.Pixels[i]} - int{picture.Pixels[i]}));
  }
  // Two colours a block and two between them: 5 and 6 bits each, and a third of their step.
  EXPECT_LE(largest, 40) << "DXT1's error on a smooth gradient";
}

TEST_F(KitPackTest, TellsEachTextureInTheUsersLanguage) {
  Write(Texture(L"0/0_1.dds"), DdsFileBytes(kRgba, PatternPayload(kRgba, 70)));
  const RunOutcome english = Kit({L"pack", L"3", L"0"});
  EXPECT_EQ(english.ExitStatus, 0) << english.Errors;
  EXPECT_EQ(english.Output,
            Lines({Native(Texture(L"0/0_0.dds")) + L": unchanged.", Native(Texture(L"0/0_1.dds")) + L": replaced.",
                   L"Entry 0: 1 replaced, 1 unchanged; wrote " + Native(L"Import/A/00000.data") + L"."}));
  // The first run has already written the import file, yet 0_1 is still told as replaced: pack
  // compares with the exported entry, not with the result of an earlier pack.
  const RunOutcome chinese = Kit({L"pack", L"3", L"0"}, KitLanguage::kChinese);
  EXPECT_EQ(chinese.ExitStatus, 0) << chinese.Errors;
  EXPECT_EQ(chinese.Output,
            Lines({Native(Texture(L"0/0_0.dds")) + L"：未改变。", Native(Texture(L"0/0_1.dds")) + L"：已替换。",
                   L"条目 0：替换 1 个，未改变 1 个；已写出 " + Native(L"Import/A/00000.data") + L"。"}));
}

// One DDS file of entry 0 that cannot go in, beside one that could: nothing is written.
struct RefusalCase : NamedCase<RefusalCase> {
  std::wstring File;  // in Extracted/A/Textures/0/
  Bytes Dds;
  const char* Reason;
  std::wstring English;  // what follows "<file> is refused: "
};

Bytes Cut(Bytes bytes, std::size_t length) {
  // Meant for shortening; a length above the current size would append zero bytes instead.
  bytes.resize(length);
  return bytes;
}

class KitPackRefusalTest : public KitPackTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(KitPackRefusalTest, TheEntryIsNotWritten) {
  const RefusalCase& c = GetParam();
  // Puts a changed, acceptable DDS file at whichever of the two textures the case does not use.
  // That is the one counted as replaced below, and it shows that a single refusal holds back the
  // whole entry.
  if (c.File == L"0_0.dds") {
    Write(Texture(L"0/0_1.dds"), DdsFileBytes(kRgba, PatternPayload(kRgba, 90)));
  } else {
    Write(Texture(L"0/0_0.dds"), DdsFileBytes(kDxt1, PatternPayload(kDxt1, 90)));
  }
  Write(Texture(L"0/" + c.File), c.Dds);
  const RunOutcome outcome = Kit({L"pack", L"3", L"0"});
  EXPECT_EQ(outcome.ExitStatus, 1);
  EXPECT_EQ(outcome.Errors,
            Lines({Native(Texture(L"0/" + c.File)) + L" is refused: " + c.English,
                   L"Entry 0: 1 DDS file refused, so " + Native(L"Import/A/00000.data") + L" is not written."}));
  EXPECT_FALSE(Exists(L"Import/A/00000.data"));

  // The second run meets the same state, because the refused one wrote nothing. Counts tell what
  // each file would have done, so replaced is 1 although the entry is refused.
  const nlohmann::json report = Json(Kit({L"pack", L"3", L"0", L"--json"}));
  const nlohmann::json& entry = report["entries"][0];
  EXPECT_EQ(entry["outcome"], "refused");
  EXPECT_EQ(entry["replaced"], 1);
  EXPECT_EQ(entry["refused"], 1);
  bool found = false;
  for (const nlohmann::json& texture : entry["textures"]) {
    // The report lists the acceptable textures as well, so the one under test is looked up by its
    // path. `found` keeps the loop from passing when that file is not reported at all.
    if (texture["file"] != JsonPath(Texture(L"0/" + c.File))) continue;
    found = true;
    EXPECT_EQ(texture["outcome"], "refused");
    EXPECT_EQ(texture["reason"], c.Reason);
  }
  EXPECT_TRUE(found) << report.dump();
  EXPECT_FALSE(Exists(L"Import/A/00000.data"));
}

// RGBA 1×2, RGBA 2×1 and one DXT1 block all take 8 bytes, so the first two cases can't be told by
// length and need the header. Entry 0 is itself a container with textures 0 and 1, which leaves
// neither 0_2 nor 1_0 a target. The damaged file has 136 bytes, a header of 128 and 8 of pixels;
// cut to 130, its header is whole but only 2 bytes of pixels are left.
INSTANTIATE_TEST_SUITE_P(
    Files, KitPackRefusalTest,
    ::testing::Values(RefusalCase{{"OtherSize"},
                                  L"0_1.dds",
                                  DdsFileBytes({TextureKind::kRgba32, 1, 2, 1}, Bytes(8, 1)),
                                  "other_size",
                                  L"it is RGBA 1x2, 1 level, and the texture is RGBA 2x1, 1 level."},
                      RefusalCase{{"OtherFormat"},
                                  L"0_1.dds",
                                  DdsFileBytes({TextureKind::kDxt1, 2, 1, 1}, Bytes(8, 1)),
                                  "other_format",
                                  L"it is DXT1 2x1, 1 level, and the texture is RGBA 2x1, 1 level."},
                      RefusalCase{{"OtherLevelCount"},
                                  L"0_0.dds",
                                  DdsFileBytes({TextureKind::kDxt1, 16, 8, 2},
                                               PatternPayload({TextureKind::kDxt1, 16, 8, 2}, 5)),
                                  "other_level_count",
                                  L"it is DXT1 16x8, 2 levels, and the texture is DXT1 16x8, 3 levels."},
                      RefusalCase{{"NoTextureBehindIt"},
                                  L"0_2.dds",
                                  DdsFileBytes(kRgba, Bytes(8, 1)),
                                  "no_such_texture",
                                  L"the entry has no texture that export names so."},
                      RefusalCase{{"NoContainerBehindIt"},
                                  L"1_0.dds",
                                  DdsFileBytes(kRgba, Bytes(8, 1)),
                                  "no_such_texture",
                                  L"the entry has no texture that export names so."},
                      RefusalCase{{"DamagedDds"},
                                  L"0_1.dds",
                                  Cut(DdsFileBytes(kRgba, Bytes(8, 1)), 130),
                                  "dds_unreadable",
                                  L"it is cut short: it ends before the levels its header describes."}),
    CaseName());

// Entry 0 is a container whose table names one 8×8 32-bit texture twice: export writes it
// as 0_0.dds and 0_1.dds, and packing both must not lose either edit.
class KitPackSharedTextureTest : public KitTextureTest {
 protected:
  void SetUp() override {
    Bytes container = TextureContainerBuilder()
                          .Add(MakeTexture(1, 3, 3, 1, PatternPayload(kShape, 4)))
                          .Add(MakeTexture(1, 3, 3, 1, PatternPayload(kShape, 5)))
                          .Build();
    // Copies the first texture's 4-byte place in the container's table over the second's next to
    // it. The second texture's own bytes stay in the container, but the table no longer names
    // them.
    std::copy_n(container.begin() + 32, 4, container.begin() + 36);  // the second names the first
    ArchiveBuilder archive;
    archive.Compressed(container);
    WriteArchive(archive.Build());
    ASSERT_EQ(Ldporter({L"e", L"3", L"0", L"0", L"y"}).ExitStatus, 0);
    // The two textures were built from different patterns, so equal exports prove that the changed
    // table took effect.
    ASSERT_EQ(Read(L"Extracted/A/Textures/0/0_0.dds"), Read(L"Extracted/A/Textures/0/0_1.dds"));
  }

  void WritePixels(const std::wstring& file, std::uint8_t value) const {
    // Fills the whole payload, 8 × 8 × 4 = 256 bytes, with one value, so two files differ in every
    // byte or in none.
    Write(L"Extracted/A/Textures/0/" + file, DdsFileBytes(kShape, Bytes(PayloadSize(kShape), value)));
  }

  static constexpr DdsShape kShape{TextureKind::kRgba32, 8, 8, 1};
};

TEST_F(KitPackSharedTextureTest, DifferingPixelsRefuseTheEntryNamingBothFiles) {
  // Both files would go to the same bytes of the entry, and whichever was written last would wipe
  // out the other. Pack therefore refuses both, and each message names the other file as the one
  // it collides with.
  WritePixels(L"0_0.dds", 0x11);
  WritePixels(L"0_1.dds", 0x22);
  const RunOutcome outcome = Kit({L"pack", L"3", L"0"});
  EXPECT_EQ(outcome.ExitStatus, 1);
  const std::wstring first = Native(L"Extracted/A/Textures/0/0_0.dds");
  const std::wstring second = Native(L"Extracted/A/Textures/0/0_1.dds");
  const std::wstring why = L", and the two files differ there; give both the same pixels.";
  EXPECT_EQ(outcome.Errors,
            Lines({first + L" is refused: its pixel data shares bytes of the entry with that of " + second + why,
                   second + L" is refused: its pixel data shares bytes of the entry with that of " + first + why,
                   L"Entry 0: 2 DDS files refused, so " + Native(L"Import/A/00000.data") + L" is not written."}));
  EXPECT_FALSE(Exists(L"Import/A/00000.data"));

  const nlohmann::json report = Json(Kit({L"pack", L"3", L"0", L"--json"}));
  const nlohmann::json& textures = report["entries"][0]["textures"];
  ASSERT_EQ(textures.size(), 2U);
  EXPECT_EQ(textures[0]["reason"], "overlapping_texture");
  // The JSON report gives the colliding file in a field of its own, so a reader need not take it
  // out of the message.
  EXPECT_EQ(textures[0]["overlaps"], JsonPath(L"Extracted/A/Textures/0/0_1.dds"));
  EXPECT_EQ(textures[1]["reason"], "overlapping_texture");
  EXPECT_EQ(textures[1]["overlaps"], JsonPath(L"Extracted/A/Textures/0/0_0.dds"));
  EXPECT_FALSE(Exists(L"Import/A/00000.data"));
}

TEST_F(KitPackSharedTextureTest, EqualPixelsArePacked) {
  // Sharing bytes is no obstacle by itself: with equal pixels the order of writing makes no
  // difference, and both names export the same new texture afterwards.
  WritePixels(L"0_0.dds", 0x11);
  WritePixels(L"0_1.dds", 0x11);
  const RunOutcome outcome = Kit({L"pack", L"3", L"0"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  ASSERT_EQ(Ldporter({L"i", L"3"}).ExitStatus, 0);
  fs::remove_all(Folder() / "Extracted");
  ASSERT_EQ(Ldporter({L"e", L"3", L"0", L"0", L"y"}).ExitStatus, 0);
  const Bytes expected = DdsFileBytes(kShape, Bytes(PayloadSize(kShape), 0x11));
  EXPECT_EQ(Read(L"Extracted/A/Textures/0/0_0.dds"), expected);
  EXPECT_EQ(Read(L"Extracted/A/Textures/0/0_1.dds"), expected);
}

TEST_F(KitPackTest, NamesExportDoesNotWriteArePassedOver) {
  Write(Texture(L"0/0_1.dds"), DdsFileBytes(kRgba, PatternPayload(kRgba, 70)));
  // A name without numbers, one with a leading zero and one with extra text: each resembles a DDS
  // file to pack, but export would not write it. They are not refusals, so the status stays 0 and
  // the real edit is still packed.
  for (const wchar_t* name : {L"notes.dds", L"01_0.dds", L"0_1 copy.dds"}) {
    Write(Texture(L"0/") + name, DdsFileBytes(kRgba, Bytes(8, 1)));
  }
  const RunOutcome outcome = Kit({L"pack", L"3", L"0"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  std::vector<std::wstring> passedOver;
  // Written in another order above, expected by name here: `1` sorts before `_`, so 01_0.dds comes
  // before 0_1 copy.dds.
  for (const wchar_t* name : {L"01_0.dds", L"0_1 copy.dds", L"notes.dds"}) {
    passedOver.push_back(Native(Texture(L"0/") + name) +
                         L" is passed over: export names its files <sub-file>_<index>.dds.");
  }
  EXPECT_EQ(outcome.Errors, Lines(passedOver));
  EXPECT_EQ(Read(L"Import/A/00000.data"),
            Overwritten(TwoTextures().Build(), PayloadStart(0, 1, kRgba), PatternPayload(kRgba, 70)));
}

TEST_F(KitPackTest, AnEntryWithNothingChangedIsNotWritten) {
  // Entry 1 is packed just as exported. Having nothing to do is a success with status 0, and no
  // import file appears that would only repeat the archive's own data.
  const RunOutcome outcome = Kit({L"pack", L"3", L"1"});
  EXPECT_EQ(outcome.ExitStatus, 0) << outcome.Errors;
  EXPECT_TRUE(outcome.Output.ends_with(
      Lines({L"Entry 1: no texture changed, so " + Native(L"Import/A/00001.data") + L" is not written."})))
      << outcome.Output;
  EXPECT_FALSE(Exists(L"Import/A/00001.data"));
  EXPECT_EQ(Json(Kit({L"pack", L"3", L"1", L"--json"}))["entries"][0]["outcome"], "unchanged");
}

// What ends a run with status 1 or 2 while the other entries go on.
TEST_F(KitPackTest, EntriesThatCannotBePacked) {
  Write(Texture(L"0/0_1.dds"), DdsFileBytes(kRgba, PatternPayload(kRgba, 70)));
  fs::remove_all(Folder() / "Extracted" / "A" / "Textures" / "1");
  // The entry that fails comes first, so the import file of entry 0 shows that the run went on
  // after it. The status is still 1.
  const RunOutcome noTextures = Kit({L"pack", L"3", L"1", L"0"});
  EXPECT_EQ(noTextures.ExitStatus, 1);
  EXPECT_EQ(noTextures.Errors, Lines({L"Entry 1: " + Native(Texture(L"1")) + L" holds no DDS files to pack."}));
  EXPECT_TRUE(Exists(L"Import/A/00000.data"));
  // Removed so that the same check after the next run can't pass on the file left by this one.
  fs::remove(Folder() / "Import" / "A" / "00000.data");

  // Entry 7 was never exported, so its entry file can't be opened. That gives status 2 for the
  // whole run, even though entry 0 is written after it.
  const RunOutcome noEntryFile = Kit({L"pack", L"3", L"7", L"0", L"--json"});
  EXPECT_EQ(noEntryFile.ExitStatus, 2);
  const nlohmann::json report = Json(noEntryFile);
  EXPECT_EQ(report["entries"][0]["outcome"], "failed");
  EXPECT_EQ(report["entries"][0]["reason"], "open_failed");
  EXPECT_EQ(report["entries"][1]["outcome"], "written");
  EXPECT_TRUE(Exists(L"Import/A/00000.data"));

  // An argument that is no number is an error of usage, told by a single line, and ends with
  // status 2 although 0 beside it is a valid entry.
  const RunOutcome notANumber = Kit({L"pack", L"3", L"0", L"x1"});
  EXPECT_EQ(notANumber.ExitStatus, 2);
  EXPECT_EQ(notANumber.Errors, Lines({L"x1 is not an entry number."}));
  const RunOutcome noWorkspace = Kit({L"pack", L"game.bin", L"0"}, KitLanguage::kChinese);
  EXPECT_EQ(noWorkspace.ExitStatus, 2);
}

}  // namespace
}  // namespace ldporter::testing
