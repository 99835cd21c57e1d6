/*
 * Checks the packing of edited DDS files back into an entry, which is either one texture container
 * or a table of sub-files. A replacement names its texture by sub-number and index, and its file
 * must match that texture's format, size and level count. Each replacement gets its own result,
 * while the entry is packed as a whole: one refusal leaves it empty. Payloads are overwritten in
 * place, so the expected entry is the original with the pixel bytes exchanged, compared byte by
 * byte. Payloads come from numbered seeds, so a test can tell an edited file from one that holds
 * the original pixels.
 */
#include "texture/texture_pack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "common/little_endian.h"
#include "support/allocation_probe.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "support/sample_content.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"
#include "texture/dds_format.h"

namespace ldporter {
namespace {

using testing::Bytes;

// These shapes match the textures of FourTextures: 16×8 with three levels is the DXT1 one at index
// 0. A change to either must be made in both.
constexpr DdsShape kDxt1{TextureKind::kDxt1, 16, 8, 3};
// A 32-bit texture is exchanged through its full-size level alone, so the file's shape has one
// level although the container stores three.
constexpr DdsShape kRgbaFullSize{TextureKind::kRgba32, 4, 4, 1};
constexpr DdsShape kDxt5{TextureKind::kDxt5, 8, 8, 1};
constexpr std::size_t kRgbaStoredLevels = 64 + 16 + 4;  // 4×4, 2×2, 1×1

// A DXT1 texture, a 32-bit one that stores three levels, one of a kind export passes over,
// and a DXT5 one behind an extension block.
testing::TextureContainerBuilder FourTextures() {
  // The order gives the indices the tests use: 0 DXT1, 1 32-bit, 2 passed over, 3 DXT5. Seeds 1
  // and 2 are the original pixels, so edited files need other seeds.
  testing::TextureContainerBuilder builder;
  builder.Add(testing::MakeTexture(6, 4, 3, 3, testing::PatternPayload(kDxt1, 1)))
      .Add(testing::MakeTexture(1, 2, 2, 3, Bytes(kRgbaStoredLevels, 0x11)))
      .Add(testing::MakeTexture(2, 2, 2, 1, Bytes(16, 0x22)))
      .Add(testing::MakeTexture(8, 3, 3, 1, testing::PatternPayload(kDxt5, 2), 12));
  return builder;
}

// Where texture i's payload begins in a container FourTextures builds.
std::size_t PayloadOffset(std::size_t texture) {
  // Only the texture at index 3 has an extension block. Its payload starts 8 + 12 = 20 bytes after
  // its header, the others' 8 bytes after theirs.
  const std::size_t extension = texture == 3 ? 12 : 0;
  return FourTextures().HeaderPosition(texture) + 8 + extension;
}

Bytes DdsOf(const DdsShape& shape, std::uint8_t seed) {
  return testing::DdsFileBytes(shape, testing::PatternPayload(shape, seed));
}

// `entry` with `payload` written at `offset`.
Bytes Overwritten(Bytes entry, std::size_t offset, const Bytes& payload) {
  std::copy(payload.begin(), payload.end(), entry.begin() + static_cast<std::ptrdiff_t>(offset));
  return entry;
}

// Drops the details and keeps the order of the results, which is the order in which the
// replacements were given.
std::vector<ReplacementOutcome> Outcomes(const PackedEntry& packed) {
  std::vector<ReplacementOutcome> outcomes;
  for (const ReplacementResult& result : packed.Results) outcomes.push_back(result.Outcome);
  return outcomes;
}

TEST(PackTexturesTest, AWholeEntryContainerGetsTheTexturesAndNothingElseChanges) {
  const Bytes entry = FourTextures().Build();
  const Bytes dxt1 = DdsOf(kDxt1, 50);
  const Bytes dxt5 = DdsOf(kDxt5, 60);
  // The later texture comes first, so the packing cannot depend on replacements sorted by index.
  const std::vector<TextureReplacement> replacements = {{0, 3, dxt5}, {0, 0, dxt1}};
  const PackedEntry packed = PackTextures(entry, replacements);
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kReplaced, ReplacementOutcome::kReplaced}));
  const Bytes expected = Overwritten(Overwritten(entry, PayloadOffset(3), testing::PatternPayload(kDxt5, 60)),
                                     PayloadOffset(0), testing::PatternPayload(kDxt1, 50));
  // The outcome is asserted first, since an entry that was not packed is empty and the comparison
  // would only add noise.
  ASSERT_EQ(packed.Outcome, PackOutcome::kPacked);
  EXPECT_EQ(packed.Entry, expected);
}

TEST(PackTexturesTest, Rgba32ReplacesTheFullSizeLevelAndKeepsTheStoredOnesBelow) {
  const Bytes entry = FourTextures().Build();
  const Bytes rgba = DdsOf(kRgbaFullSize, 70);
  const PackedEntry packed = PackTextures(entry, std::vector<TextureReplacement>{{0, 1, rgba}});
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kReplaced}));
  ASSERT_EQ(packed.Outcome, PackOutcome::kPacked);
  // The new payload is 64 bytes, the 4×4 level. The 16 + 4 bytes of the two smaller levels must
  // keep their 0x11, which the check below looks at directly.
  EXPECT_EQ(packed.Entry, Overwritten(entry, PayloadOffset(1), testing::PatternPayload(kRgbaFullSize, 70)));
  EXPECT_TRUE(std::all_of(packed.Entry.begin() + static_cast<std::ptrdiff_t>(PayloadOffset(1) + 64),
                          packed.Entry.begin() + static_cast<std::ptrdiff_t>(PayloadOffset(1) + kRgbaStoredLevels),
                          [](std::uint8_t byte) { return byte == 0x11; }));
}

TEST(PackTexturesTest, SubFilesAreFoundByTheirPlaceInTheTable) {
  // Containers at sub-numbers 1 and 3; 0 and 2 are other data.
  const Bytes single =
      testing::TextureContainerBuilder().Add(testing::MakeTexture(8, 3, 3, 1, Bytes(64, 0x33))).Build();
  const Bytes subFiles[] = {testing::MeshContent(100, 1), FourTextures().Build(), testing::TextContent(50, 2), single};
  const Bytes entry = testing::SubFileTable(subFiles);
  // The table takes 4 + 4 × 4 = 20 bytes for four sub-files, and the sub-files follow without
  // gaps. Sub-number 1 therefore starts at 20 plus the size of sub-file 0.
  const std::size_t second = 4 + 4 * 4 + subFiles[0].size();
  const std::size_t fourth = second + subFiles[1].size() + subFiles[2].size();

  const Bytes dxt5 = DdsOf(kDxt5, 80);
  const Bytes dxt1 = DdsOf(kDxt1, 90);
  // The sub-number is the place in the table, with other data counted too. Numbering only the
  // containers would make these 0 and 1, and neither replacement would find its texture.
  const std::vector<TextureReplacement> replacements = {{3, 0, dxt5}, {1, 0, dxt1}};
  const PackedEntry packed = PackTextures(entry, replacements);
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kReplaced, ReplacementOutcome::kReplaced}));
  // In the container with a single texture the payload lies at 32 + 4 + 8 = 44: the table's start,
  // one offset entry and a header without extension.
  const Bytes expected = Overwritten(Overwritten(entry, fourth + 32 + 4 + 8, testing::PatternPayload(kDxt5, 80)),
                                     second + PayloadOffset(0), testing::PatternPayload(kDxt1, 90));
  ASSERT_EQ(packed.Outcome, PackOutcome::kPacked);
  EXPECT_EQ(packed.Entry, expected);
}

TEST(PackTexturesTest, TheFilesExportWritesChangeNothing) {
  const Bytes entry = FourTextures().Build();
  // The same seeds as in FourTextures, so the files hold the pixels already in the entry.
  // Unchanged files are no refusal: the outcome is still kPacked, with an identical entry.
  const Bytes dxt1 = testing::DdsFileBytes(kDxt1, testing::PatternPayload(kDxt1, 1));
  const Bytes rgba = testing::DdsFileBytes(kRgbaFullSize, Bytes(64, 0x11));
  const Bytes dxt5 = testing::DdsFileBytes(kDxt5, testing::PatternPayload(kDxt5, 2));
  const std::vector<TextureReplacement> replacements = {{0, 0, dxt1}, {0, 1, rgba}, {0, 3, dxt5}};
  const PackedEntry packed = PackTextures(entry, replacements);
  EXPECT_EQ(Outcomes(packed), std::vector<ReplacementOutcome>(3, ReplacementOutcome::kUnchanged));
  ASSERT_EQ(packed.Outcome, PackOutcome::kPacked);
  EXPECT_EQ(packed.Entry, entry);
}

// Each refusal, next to a replacement that would be made: the entry is not packed, and
// both are reported.
struct RefusalCase : testing::NamedCase<RefusalCase> {
  std::uint32_t SubNumber;
  std::uint32_t Index;
  std::optional<DdsShape> File;  // of the DDS file given; nothing for bytes that are none
  ReplacementOutcome Outcome;
};

class PackRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(PackRefusalTest, NothingIsPackedAndEachIsReported) {
  const RefusalCase& c = GetParam();
  const Bytes entry = FourTextures().Build();
  const Bytes dxt5 = DdsOf(kDxt5, 100);
  const Bytes refused = c.File ? DdsOf(*c.File, 110) : Bytes(200, 0x5A);
  // The good replacement comes first, so its change must not survive when a later one is refused.
  const std::vector<TextureReplacement> replacements = {{0, 3, dxt5}, {c.SubNumber, c.Index, refused}};
  const PackedEntry packed = PackTextures(entry, replacements);
  // kReplaced says that a file fits its texture, not that it was stored: it is reported here
  // although no entry comes out.
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kReplaced, c.Outcome}));
  EXPECT_EQ(packed.Outcome, PackOutcome::kRefused);
  EXPECT_TRUE(packed.Entry.empty());
}

// The shape cases each differ from the 16×8, three-level DXT1 texture in one property, so each
// reaches its own outcome. An entry that is itself a container answers only to sub-number 0, and
// index 4 is one past its last texture. In TheSameTextureAgain only the second file for index 3 is
// refused; the first keeps kReplaced.
const RefusalCase kRefusalCases[] = {
    {{"NoContainerOfThatSubNumber"}, 1, 0, kDxt1, ReplacementOutcome::kNoSuchTexture},
    {{"NoTextureOfThatIndex"}, 0, 4, kDxt1, ReplacementOutcome::kNoSuchTexture},
    {{"ATextureExportPassesOver"}, 0, 2, kDxt1, ReplacementOutcome::kNoSuchTexture},
    {{"NotADdsFile"}, 0, 0, std::nullopt, ReplacementOutcome::kUnreadableDds},
    {{"AnotherFormat"}, 0, 0, DdsShape{TextureKind::kDxt5, 16, 8, 3}, ReplacementOutcome::kOtherFormat},
    {{"AnotherWidth"}, 0, 0, DdsShape{TextureKind::kDxt1, 8, 8, 3}, ReplacementOutcome::kOtherSize},
    {{"AnotherHeight"}, 0, 0, DdsShape{TextureKind::kDxt1, 16, 4, 3}, ReplacementOutcome::kOtherSize},
    {{"AnotherLevelCount"}, 0, 0, DdsShape{TextureKind::kDxt1, 16, 8, 2}, ReplacementOutcome::kOtherLevelCount},
    {{"TheSameTextureAgain"}, 0, 3, kDxt5, ReplacementOutcome::kSameTexture},
};
INSTANTIATE_TEST_SUITE_P(Replacements, PackRefusalTest, ::testing::ValuesIn(kRefusalCases), testing::CaseName());

// A refusal's result carries the shape of the texture and that of the file, so both can be shown
// to the user. For a file that cannot be read, the texture's shape is still filled in and DdsParse
// gives the cause.
TEST(PackTexturesTest, ARefusalSaysWhatItCompared) {
  const Bytes entry = FourTextures().Build();
  const Bytes narrower = DdsOf({TextureKind::kDxt1, 8, 8, 3}, 130);
  const Bytes noDds(200, 0x5A);
  const std::vector<TextureReplacement> replacements = {{0, 0, narrower}, {0, 3, noDds}};
  const PackedEntry packed = PackTextures(entry, replacements);
  ASSERT_EQ(packed.Results.size(), 2U);
  EXPECT_EQ(packed.Results[0].Texture.Width, 16U);
  EXPECT_EQ(packed.Results[0].File.Width, 8U);
  EXPECT_EQ(packed.Results[0].File.LevelCount, 3U);
  EXPECT_EQ(packed.Results[1].Texture.Kind, TextureKind::kDxt5);
  EXPECT_EQ(packed.Results[1].DdsParse, DdsParseOutcome::kNotDds);
}

// A container whose table names one texture twice (indices 0 and 1), as a container that
// stores one copy of two equal textures does.
struct SharedPixelsCase : testing::NamedCase<SharedPixelsCase> {
  // Seed 0 stands for the exported file, whose pixels were made with seed 1.
  std::uint8_t First, Second;  // the seeds of the files for indices 0 and 1; 0: as exported
  std::vector<ReplacementOutcome> Outcomes;
  std::vector<std::size_t> OverlapsWith;  // of each refused file
};

Bytes SharedPixelsContainer() {
  Bytes container = FourTextures().Build();
  // Index 1 gets index 0's header; the table's offsets are from its own start.
  const std::uint32_t first = static_cast<std::uint32_t>(FourTextures().HeaderPosition(0) - 32);
  // Writes the entry of index 1 so that both indices lead to the same header and pixels. The
  // 32-bit texture that index 1 named before stays in the container, but no entry points to it
  // now.
  StoreLe32(container.data() + 32 + 4, first);
  return container;
}

class PackSharedPixelsTest : public ::testing::TestWithParam<SharedPixelsCase> {};

// Two files for the same bytes are accepted only when their pixels agree; otherwise the result
// would depend on which was written last.
TEST_P(PackSharedPixelsTest, FilesThatDisagreeOnSharedBytesAreBothRefused) {
  const SharedPixelsCase& c = GetParam();
  const Bytes entry = SharedPixelsContainer();
  const Bytes exported = testing::DdsFileBytes(kDxt1, testing::PatternPayload(kDxt1, 1));
  const Bytes first = c.First == 0 ? exported : DdsOf(kDxt1, c.First);
  const Bytes second = c.Second == 0 ? exported : DdsOf(kDxt1, c.Second);
  const Bytes dxt5 = DdsOf(kDxt5, 140);
  const std::vector<TextureReplacement> replacements = {{0, 0, first}, {0, 1, second}, {0, 3, dxt5}};
  const PackedEntry packed = PackTextures(entry, replacements);
  EXPECT_EQ(Outcomes(packed), c.Outcomes);
  std::vector<std::size_t> overlapsWith;
  for (const ReplacementResult& result : packed.Results) {
    // OverlapsWith is read only for the refused files, as it says something only with that
    // outcome.
    if (result.Outcome == ReplacementOutcome::kOverlapsOther) overlapsWith.push_back(result.OverlapsWith);
  }
  EXPECT_EQ(overlapsWith, c.OverlapsWith);
  if (c.OverlapsWith.empty()) {
    ASSERT_EQ(packed.Outcome, PackOutcome::kPacked);
    // When the files agree, either one gives the expected pixels, so the first seed is enough.
    const Bytes payload = c.First == 0 ? testing::PatternPayload(kDxt1, 1) : testing::PatternPayload(kDxt1, c.First);
    EXPECT_EQ(packed.Entry, Overwritten(Overwritten(entry, PayloadOffset(0), payload), PayloadOffset(3),
                                        testing::PatternPayload(kDxt5, 140)));
  } else {
    EXPECT_EQ(packed.Outcome, PackOutcome::kRefused);
    EXPECT_TRUE(packed.Entry.empty());
  }
}

constexpr auto kReplaced = ReplacementOutcome::kReplaced;
constexpr auto kUnchanged = ReplacementOutcome::kUnchanged;
constexpr auto kOverlaps = ReplacementOutcome::kOverlapsOther;
// In the refused cases each file names the other, hence {1, 0}. The DXT5 file shares no bytes with
// them and keeps kReplaced, although the entry as a whole is refused.
const SharedPixelsCase kSharedPixelsCases[] = {
    {{"BothEditedAlike"}, 50, 50, {kReplaced, kReplaced, kReplaced}, {}},
    {{"BothAsExported"}, 0, 0, {kUnchanged, kUnchanged, kReplaced}, {}},
    {{"EditedDifferently"}, 50, 60, {kOverlaps, kOverlaps, kReplaced}, {1, 0}},
    // The file left as it was holds the old pixels, which the edit would change under it.
    {{"OneEditedOneNot"}, 50, 0, {kOverlaps, kOverlaps, kReplaced}, {1, 0}},
};
INSTANTIATE_TEST_SUITE_P(Table, PackSharedPixelsTest, ::testing::ValuesIn(kSharedPixelsCases), testing::CaseName());

// Plain text is neither a container nor a table that holds one, so even sub-number 0 and index 0
// lead to no texture.
TEST(PackTexturesTest, AnEntryWithoutContainersHasNoTextures) {
  const Bytes entry = testing::TextContent(500, 3);
  const Bytes dxt1 = DdsOf(kDxt1, 110);
  const PackedEntry packed = PackTextures(entry, std::vector<TextureReplacement>{{0, 0, dxt1}});
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kNoSuchTexture}));
  EXPECT_EQ(packed.Outcome, PackOutcome::kRefused);
  EXPECT_TRUE(packed.Entry.empty());
}

TEST(PackTexturesTest, RunningOutOfMemoryForTheEntryIsAnOutcome) {
  const Bytes entry = FourTextures().Build();
  const Bytes dxt5 = DdsOf(kDxt5, 120);
  // The refusal starts only after the entry and the file are built, since building the entry needs
  // a buffer of its full size. The limit is one byte below that size, so the copy for the packed
  // entry fails while the small allocations for the results still succeed.
  const testing::AllocationRefusal refusal(entry.size() - 1);
  const PackedEntry packed = PackTextures(entry, std::vector<TextureReplacement>{{0, 3, dxt5}});
  EXPECT_EQ(packed.Outcome, PackOutcome::kNoMemory);
  // The results survive the failure, so a caller can still tell that the file itself was
  // acceptable.
  EXPECT_EQ(Outcomes(packed), (std::vector{ReplacementOutcome::kReplaced}));
  EXPECT_TRUE(packed.Entry.empty());
}

}  // namespace
}  // namespace ldporter
