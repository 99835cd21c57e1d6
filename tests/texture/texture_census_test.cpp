// The texture walk and the census built on it: every spot a texture can be in, counted,
// and extraction writing exactly the textures the walk lays out.
#include "texture/texture_census.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/little_endian.h"
#include "support/case_name.h"
#include "support/sample_content.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"
#include "texture/texture_dir_fixture.h"
#include "texture/texture_extract.h"

namespace ldporter {
namespace {

using testing::Bytes;
using testing::MakeTexture;
using testing::TextureContainerBuilder;

// A square DXT1 texture of solid red blocks with sides of 2^log2 pixels. A block covers 4×4
// pixels, so the count is 4^(log2 - 2): one block for 2, four (32 bytes) for 3. log2 must be at
// least 2, or the shift count goes negative.
testing::BuiltTexture Dxt1(std::uint8_t log2 = 2) {
  const std::size_t blocks = std::size_t{1} << (2 * (log2 - 2));
  Bytes payload;
  for (std::size_t i = 0; i < blocks; ++i) {
    const Bytes block = testing::SolidDxt1Block(testing::kRgb565Red);
    payload.insert(payload.end(), block.begin(), block.end());
  }
  return MakeTexture(6, log2, log2, 1, payload);
}

testing::BuiltTexture Dxt5() { return MakeTexture(8, 2, 2, 1, testing::SolidDxt5Block(0x40, testing::kRgb565Blue)); }
testing::BuiltTexture Rgba32() { return MakeTexture(1, 0, 0, 1, testing::Rgba32Pixel(1, 2, 3, 4)); }
// Format code 2 is a kind that the census counts as passed over and that extraction writes no file
// for.
testing::BuiltTexture OtherKind() { return MakeTexture(2, 2, 2, 1, Bytes(16, 1)); }

// The expected census of a single container. CutContainers keeps its default, so a container too
// short for its fields needs TooShortCensus instead.
TextureCensus Census(std::uint64_t dxt1, std::uint64_t dxt5, std::uint64_t rgba32, std::uint64_t passedOver,
                     std::uint64_t headerOutside = 0, std::uint64_t pixelsOutside = 0) {
  TextureCensus census;
  census.Containers = 1;
  census.Dxt1 = dxt1;
  census.Dxt5 = dxt5;
  census.Rgba32 = rgba32;
  census.PassedOver = passedOver;
  census.HeaderOutside = headerOutside;
  census.PixelsOutside = pixelsOutside;
  return census;
}

Bytes EveryKind() { return TextureContainerBuilder().Add(Dxt1()).Add(Dxt5()).Add(OtherKind()).Add(Rgba32()).Build(); }

// The first texture's pixel data one byte short.
Bytes PixelsCut() {
  TextureContainerBuilder builder;
  builder.Add(Dxt5()).Add(Dxt1(3));
  Bytes container = builder.Build();
  // PayloadEnd(1) belongs to the 8×8 DXT1 texture at index 1, so 31 of its 32 bytes remain. The
  // DXT5 texture before it stays whole and is still counted.
  container.resize(builder.PayloadEnd(1) - 1);
  return container;
}

// The second texture's offset far outside the container.
Bytes OffsetOutside() {
  Bytes container = TextureContainerBuilder().Add(Dxt1()).Add(Dxt5()).Build();
  // The offset table starts at 32 with four bytes a texture, so 32 + 4 is the entry of index 1.
  StoreLe32(&container[32 + 4], 0x7FFFFFF0);
  return container;
}

// The container ends four bytes into the second texture's eight-byte header.
Bytes HeaderCut() {
  TextureContainerBuilder builder;
  builder.Add(Rgba32()).Add(Dxt1());
  Bytes container = builder.Build();
  container.resize(builder.HeaderPosition(1) + 4);
  return container;
}

// An extension block whose size puts the pixel data past the end, and past 2^32.
Bytes ExtensionPastTheEnd() {
  TextureContainerBuilder builder;
  builder.Add(MakeTexture(8, 2, 2, 1, testing::SolidDxt5Block(0, 0), 12)).Add(Rgba32());
  Bytes container = builder.Build();
  // The size field follows the eight-byte header. With the header at 40, the pixels would start at
  // 40 + 8 + 0xFFFFFFF0 = 2^32 + 32; a sum cut to 32 bits would give 32, back inside the
  // container.
  StoreLe32(&container[builder.HeaderPosition(0) + 8], 0xFFFFFFF0);
  return container;
}

// A count of seven over an offset table that the container's end leaves no room for.
Bytes CountPastTheTable() {
  Bytes container = TextureContainerBuilder().TableOffset(24).Build();
  // The count sits at byte 16. Each of the seven entries that cannot be read is expected as a
  // header outside, so the findings add up to the count the container claims.
  StoreLe32(&container[16], 7);
  return container;
}

struct CensusCase : testing::NamedCase<CensusCase> {
  // A plain function pointer, so the container is built inside the test that uses it; a lambda
  // without captures fits as well.
  Bytes (*Container)();
  TextureCensus Expected;
};

class CountTexturesTest : public ::testing::TestWithParam<CensusCase> {};

TEST_P(CountTexturesTest, CountsEachTextureWhereTheWalkFindsIt) {
  const Bytes container = GetParam().Container();  // its capacity is its size: a read past it is caught
  EXPECT_EQ(CountTextures(container), GetParam().Expected);
  // Findings are headers outside, pixels outside and cut containers. PassedOver is left out of the
  // sum, so EveryKind must have none although it passes one texture over.
  EXPECT_EQ(
      CountTextures(container).HasFindings(),
      GetParam().Expected.HeaderOutside + GetParam().Expected.PixelsOutside + GetParam().Expected.CutContainers != 0);
}

TextureCensus TooShortCensus() {
  TextureCensus census;
  census.Containers = 1;
  census.CutContainers = 1;
  return census;
}

INSTANTIATE_TEST_SUITE_P(
    Containers, CountTexturesTest,
    ::testing::Values(CensusCase{{"EveryKind"}, EveryKind, Census(1, 1, 1, 1)},
                      CensusCase{{"PixelsCutByOneByte"}, PixelsCut, Census(0, 1, 0, 0, 0, 1)},
                      CensusCase{{"OffsetOutside"}, OffsetOutside, Census(1, 0, 0, 0, 1)},
                      CensusCase{{"HeaderCut"}, HeaderCut, Census(0, 0, 1, 0, 1)},
                      CensusCase{{"ExtensionPastTheEnd"}, ExtensionPastTheEnd, Census(0, 0, 1, 0, 0, 1)},
                      CensusCase{{"CountPastTheTable"}, CountPastTheTable, Census(0, 0, 0, 0, 7)},
                      CensusCase{
                          {"TooShortForItsTable"},
                          [] {
                            // 8 + 11 = 19 bytes, one short of the 20 that hold the container's
                            // fields.
                            return testing::Concat({Bytes{'G', 'T', '1', 'G', '0', '6', '0', '0'}, Bytes(11, 0)});
                          },
                          TooShortCensus()}),
    testing::CaseName());

TEST(CountEntryTexturesTest, AddsUpEveryContainerOfTheEntry) {
  const Bytes subFiles[] = {EveryKind(), testing::MeshContent(300, 1), PixelsCut()};
  const Bytes entry = testing::SubFileTable(subFiles);
  // The sum of EveryKind (1, 1, 1, 1) and PixelsCut (one DXT5, one texture with pixels outside).
  // The mesh between them adds nothing, not even to Containers.
  TextureCensus expected = Census(1, 2, 1, 1, 0, 1);
  expected.Containers = 2;
  EXPECT_EQ(CountEntryTextures(entry), expected);
  EXPECT_EQ(CountEntryTextures(EveryKind()), Census(1, 1, 1, 1));
  EXPECT_EQ(CountEntryTextures(testing::MeshContent(300, 1)), TextureCensus{});
}

class WalkAndExtractionTest : public testing::TextureDirTest {};

// Extraction writes a file for each texture the walk lays out, and for no other.
TEST_F(WalkAndExtractionTest, ExtractionWritesWhatTheWalkLaysOut) {
  // CountPastTheTable cannot join this list: it lays out no texture, and the check that laidOut is
  // not empty would fail.
  for (Bytes (*make)() : {EveryKind, PixelsCut, OffsetOutside, HeaderCut, ExtensionPastTheEnd}) {
    const Bytes container = make();
    std::set<std::string> laidOut;
    WalkTextures(container, [&](const WalkedTexture& texture) {
      if (texture.Spot == TextureSpot::kLaidOut) laidOut.insert("0_" + std::to_string(texture.Index) + ".dds");
    });
    testing::TextureFailures reporter;
    ExtractTextures(container, 0, 0, TextureDir(), reporter);
    std::set<std::string> written;
    // When no texture is written the entry directory is not made, and directory_iterator would
    // throw on a missing path.
    if (std::filesystem::exists(PathOf("Textures/0"))) {
      for (const auto& item : std::filesystem::directory_iterator(PathOf("Textures/0"))) {
        written.insert(item.path().filename().string());
      }
    }
    EXPECT_EQ(written, laidOut);
    EXPECT_FALSE(laidOut.empty());
    // Without this, files of one container would still be there for the next: EveryKind leaves
    // 0_0, 0_1 and 0_3, and PixelsCut may write only 0_0.
    std::filesystem::remove_all(PathOf("Textures"));
  }
}

}  // namespace
}  // namespace ldporter
