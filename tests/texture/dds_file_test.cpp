/*
 * Checks that a texture stored in a container turns into the right DDS file, byte for byte. A
 * container is built in memory, its table and texture header are read, the header is laid out into
 * a payload position and size, and the file is built from that layout; each stage needs the result
 * of the one before. The expected header is put together from literal offsets, independently of
 * the header code under test. Further tests call the layout stage alone with hand-made headers to
 * pin its bounds and the format codes it takes.
 */
#include "texture/dds_file.h"

#include <gtest/gtest.h>

#include <array>

#include "common/little_endian.h"
#include "support/case_name.h"
#include "support/texture_container_builder.h"
#include "texture/dds_header.h"

namespace ldporter {
namespace {

using testing::BuiltTexture;
using testing::Bytes;

// Stored little-endian, so the low byte 0x44, 'D', comes first in the file and the four bytes read
// as the text.
constexpr std::uint32_t kFourCCDxt1 = 0x31545844;  // "DXT1"
constexpr std::uint32_t kFourCCDxt5 = 0x35545844;  // "DXT5"
constexpr std::array<std::uint32_t, 4> kNoMasks = {0, 0, 0, 0};
constexpr std::array<std::uint32_t, 4> kArgbMasks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000};

// The header fields that differ between files; every other byte is zero but the magic,
// dwSize 124 and ddspf.dwSize 32.
struct ExpectedHeader {
  std::uint32_t Flags;
  std::uint32_t Height;
  std::uint32_t Width;
  // Zero in the Rgba32 case; the block-compressed cases have at least 1, even where Flags lacks
  // the mipmap-count bit 0x20000.
  std::uint32_t MipMapCount;
  std::uint32_t PixelFormatFlags;
  std::uint32_t FourCC;
  std::uint32_t RgbBitCount;
  std::array<std::uint32_t, 4> Masks;  // R, G, B, A
  std::uint32_t Caps;
};

Bytes HeaderBytes(const ExpectedHeader& e) {
  Bytes header(128, 0);
  const auto put = [&header](std::size_t offset, std::uint32_t value) { StoreLe32(&header[offset], value); };
  put(0, 0x20534444);  // "DDS "
  put(4, 124);
  put(8, e.Flags);
  put(12, e.Height);
  put(16, e.Width);
  put(28, e.MipMapCount);
  put(76, 32);
  put(80, e.PixelFormatFlags);
  put(84, e.FourCC);
  put(88, e.RgbBitCount);
  for (std::size_t i = 0; i < 4; ++i) put(92 + 4 * i, e.Masks[i]);
  put(108, e.Caps);
  return header;
}

// Bytes that differ from their neighbours, so a payload copied from the wrong place shows.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  // The factor 7 alone repeats every 256 bytes; i / 251 breaks that, so byte 0 is 3 while byte 256
  // is 4.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251 + 3);
  return bytes;
}

struct DdsFileCase : testing::NamedCase<DdsFileCase> {
  BuiltTexture Texture;  // its Payload: the bytes the container stores
  ExpectedHeader Header;
  std::size_t FilePayloadSize;  // how many of the stored bytes the file carries
};

class DdsFileTest : public ::testing::TestWithParam<DdsFileCase> {};

TEST_P(DdsFileTest, IsTheKindsHeaderThenThePayload) {
  const DdsFileCase& c = GetParam();
  testing::TextureContainerBuilder builder;
  builder.Add(c.Texture);
  const Bytes container = builder.Build();

  const std::optional<TextureContainer> table = ReadTextureContainer(container);
  ASSERT_TRUE(table);
  const std::optional<TextureHeader> header = ReadTextureHeader(container, *table, 0);
  ASSERT_TRUE(header);
  const std::optional<TextureLayout> layout = LayOutTexture(*header, container.size());
  ASSERT_TRUE(layout);
  // This is the file's share, not all that is stored: 128 of 176 bytes in the Rgba32 case.
  EXPECT_EQ(layout->PayloadSize, c.FilePayloadSize);
  const std::optional<Bytes> file = BuildDdsFile(container, *layout);
  ASSERT_TRUE(file);

  Bytes expected = HeaderBytes(c.Header);
  expected.insert(expected.end(), c.Texture.Payload.begin(),
                  c.Texture.Payload.begin() + static_cast<std::ptrdiff_t>(c.FilePayloadSize));
  EXPECT_EQ(*file, expected);
}

// Sides are given as powers of two: 4 and 3 mean 16×8. The payload gets storedBytes bytes whatever
// the other arguments imply, so the caller must work out a size that matches them.
BuiltTexture Texture(std::uint8_t formatCode, std::uint8_t widthLog2, std::uint8_t heightLog2, std::uint8_t levels,
                     std::size_t storedBytes, std::optional<std::uint32_t> extensionSize = std::nullopt) {
  return {formatCode, widthLog2, heightLog2, levels, extensionSize, Pattern(storedBytes)};
}

// DXT5 takes 16 bytes for each 4×4 block: 65536 + 16384 + 4096 + 1024 + 256 + 64 for sides 256
// down to 8, then 16 each for sides 4, 2 and 1, which still fill a whole block.
constexpr std::size_t kDxt5NineLevels = 87408;

std::vector<DdsFileCase> DdsFileCases() {
  // With several levels in the file, Flags gains the mipmap-count bit (0x1007 becomes 0x21007) and
  // Caps the complex and mipmap bits (0x1000 becomes 0x401008).
  return {
      {{"Dxt5OneLevel"}, Texture(8, 8, 8, 1, 65536), {0x1007, 256, 256, 1, 4, kFourCCDxt5, 0, kNoMasks, 0x1000}, 65536},
      {{"Dxt5NineLevels"},
       Texture(8, 8, 8, 9, kDxt5NineLevels),
       {0x21007, 256, 256, 9, 4, kFourCCDxt5, 0, kNoMasks, 0x401008},
       kDxt5NineLevels},
      {{"Dxt1NineLevelsHalfTheDxt5Payload"},
       Texture(6, 8, 8, 9, kDxt5NineLevels / 2),
       {0x21007, 256, 256, 9, 4, kFourCCDxt1, 0, kNoMasks, 0x401008},
       kDxt5NineLevels / 2},
      {{"Dxt1SixteenByEightThreeLevels"},
       Texture(6, 4, 3, 3, 88),
       {0x21007, 8, 16, 3, 4, kFourCCDxt1, 0, kNoMasks, 0x401008},
       88},
      {{"Dxt5EightByTwoFourLevels"},
       Texture(8, 3, 1, 4, 80),
       {0x21007, 2, 8, 4, 4, kFourCCDxt5, 0, kNoMasks, 0x401008},
       80},
      // The container stores five levels; the file keeps the full-size one.
      {{"Rgba32WritesOneLevelOfFive"},
       Texture(1, 3, 2, 5, 8 * 4 * 4 + 4 * 2 * 4 + 2 * 1 * 4 + 4 + 4),
       {0x1007, 4, 8, 0, 0x41, 0, 32, kArgbMasks, 0x1002},
       std::size_t{8} * 4 * 4},
      {{"Dxt1LevelCountZeroIsOneLevel"},
       Texture(6, 3, 3, 0, 32),
       {0x1007, 8, 8, 1, 4, kFourCCDxt1, 0, kNoMasks, 0x1000},
       32},
      {{"Dxt5LevelCountZeroIsOneLevel"},
       Texture(8, 2, 2, 0, 16),
       {0x1007, 4, 4, 1, 4, kFourCCDxt5, 0, kNoMasks, 0x1000},
       16},
      {{"PayloadBehindAnExtensionBlock"},
       Texture(6, 2, 2, 1, 8, 12),
       {0x1007, 4, 4, 1, 4, kFourCCDxt1, 0, kNoMasks, 0x1000},
       8},
      {{"OnePixel"}, Texture(8, 0, 0, 1, 16), {0x1007, 1, 1, 1, 4, kFourCCDxt5, 0, kNoMasks, 0x1000}, 16},
  };
}
INSTANTIATE_TEST_SUITE_P(Kinds, DdsFileTest, ::testing::ValuesIn(DdsFileCases()), testing::CaseName());

// A one-level DXT5 texture sets nothing but its size and its level count on the template:
// every other byte of the header is the template's.
TEST(DdsHeaderTest, OneLevelDxt5IsTheTemplateWithItsSize) {
  Bytes expected(128, 0);
  const std::uint8_t fixed[][5] = {
      // offset, then the four bytes there
      {0, 'D', 'D', 'S', ' '},  {4, 0x7C, 0, 0, 0},      {8, 0x07, 0x10, 0, 0}, {76, 32, 0, 0, 0},   {80, 4, 0, 0, 0},
      {84, 'D', 'X', 'T', '5'}, {108, 0x00, 0x10, 0, 0}, {12, 0x10, 0, 0, 0},   {16, 0x20, 0, 0, 0}, {28, 1, 0, 0, 0},
  };
  // The first byte of a row is the offset, the other four the data: {12, 0x10, 0, 0, 0} puts
  // height 16 at offset 12.
  for (const auto& field : fixed) std::copy(field + 1, field + 5, expected.begin() + field[0]);
  const std::array<std::uint8_t, 128> header = DdsHeader({TextureKind::kDxt5, 0x20, 0x10, 1});
  EXPECT_EQ(Bytes(header.begin(), header.end()), expected);
}

TEST(LayOutTextureTest, PayloadFollowsTheExtensionBlock) {
  testing::TextureContainerBuilder builder;
  builder.Add(Texture(6, 2, 2, 1, 8)).Add(Texture(6, 2, 2, 1, 8, 12));
  const Bytes container = builder.Build();
  const std::optional<TextureHeader> header = ReadTextureHeader(container, *ReadTextureContainer(container), 1);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->ExtensionSize, 12U);
  const std::optional<TextureLayout> layout = LayOutTexture(*header, container.size());
  ASSERT_TRUE(layout);
  // 20 is the 8-byte texture header plus the 12-byte extension block.
  EXPECT_EQ(layout->PayloadStart, builder.HeaderPosition(1) + 20);
}

TEST(LayOutTextureTest, UnsupportedKindsArePassedOver) {
  // The counter is an int, since a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    TextureHeader header;
    header.FormatCode = static_cast<std::uint8_t>(code);
    EXPECT_EQ(LayOutTexture(header, 1 << 20).has_value(), code == 1 || code == 6 || code == 8) << code;
  }
}

TEST(LayOutTextureTest, PayloadMustLieInsideTheContainer) {
  TextureHeader header;
  header.Position = 100;
  header.FormatCode = 6;
  header.SizeLog2 = 0x22;  // 4×4: one block of 8 bytes, at 108
  // 108 + 8 = 116: a payload may end exactly at the container's end, but not one byte past it.
  EXPECT_TRUE(LayOutTexture(header, 116));
  EXPECT_FALSE(LayOutTexture(header, 115));
  header.ExtensionFlag = 1;
  // Added in 32 bits, 108 + 0xFFFFFFFF would wrap to 107 and the payload would seem to fit.
  header.ExtensionSize = 0xFFFFFFFF;
  EXPECT_FALSE(LayOutTexture(header, 1 << 20));
}

TEST(LayOutTextureTest, HugeTextureInATinyContainerIsRefusedBeforeAnyBuffer) {
  TextureHeader header;
  header.Position = 32;
  header.FormatCode = 1;
  header.SizeLog2 = 0xFF;  // 32768×32768 at 4 bytes a pixel: 2^32 bytes
  // Cut to 32 bits, this size would be 0 and would seem to fit.
  EXPECT_FALSE(LayOutTexture(header, 64));
  // At the same sides DXT5 needs 2^30 bytes for its first level alone, before the other 14 are
  // added.
  header.FormatCode = 8;
  header.LevelCount = 15;
  EXPECT_FALSE(LayOutTexture(header, 64));
}

}  // namespace
}  // namespace ldporter
