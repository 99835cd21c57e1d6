/*
 * Reads PNG files into 8 bit RGBA and writes such images back, with each refusal told apart by its
 * outcome. Files of several colour types are built chunk by chunk and compared with pixels worked
 * out by hand, while damaged, cut and oversized files must be refused without pixels. Written
 * files are read back by ReadPng and, in builds with the readers, by Pillow. The last tests limit
 * memory and image sizes.
 */
#include "texture/png_codec.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

#include "support/allocation_probe.h"
#include "support/case_name.h"
#include "support/png_builder.h"
#include "support/temp_dir.h"

#if LDPORTER_HAS_DDS_READERS
#include "support/dds_reader.h"
#endif

namespace ldporter {
namespace {

using testing::Bytes;
using testing::PngChunk;

RgbaImage RandomImage(std::uint32_t width, std::uint32_t height, unsigned seed) {
  std::mt19937 random(seed);
  RgbaImage image = BlankRgbaImage(width, height).value();
  // The top byte of each 32 bit number is used. The sequence of mt19937 is fixed by the C++
  // standard, so a seed gives the same image on every platform.
  for (std::uint8_t& byte : image.Pixels) byte = static_cast<std::uint8_t>(random() >> 24);
  return image;
}

// Files of each colour type and bit depth, with the RGBA pixels they hold.
struct ReadCase : testing::NamedCase<ReadCase> {
  Bytes File;
  RgbaImage Pixels;
};

class ReadPngTest : public ::testing::TestWithParam<ReadCase> {};

// The outcome is asserted first, because the image means something only after kRead.
TEST_P(ReadPngTest, GivesEightBitRgba) {
  const PngRead read = ReadPng(GetParam().File);
  ASSERT_EQ(read.Outcome, PngReadOutcome::kRead);
  EXPECT_EQ(read.Image, GetParam().Pixels);
}

// Takes the bytes as they are, four a pixel, without checking them against the sides.
RgbaImage Rgba(std::uint32_t width, std::uint32_t height, std::vector<std::uint8_t> pixels) {
  return {width, height, std::move(pixels)};
}

// Two rows of two pixels. The refusal cases use them again under a header that asks for three
// rows.
const std::vector<Bytes> kTwoRgbaRows = {{1, 2, 3, 4, 5, 6, 7, 8}, {9, 10, 11, 12, 13, 14, 15, 16}};

// Three palette colours but only two alphas: entries without an alpha of their own are opaque, so
// the third is expected with 255.
const std::array<PngChunk, 2> kPaletteWithAlphas = {PngChunk{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}},
                                                    PngChunk{"tRNS", {255, 128}}};
// For grey files tRNS holds one 16 bit value, high byte first. The grey 77 becomes transparent and
// its neighbour 78 stays opaque.
const std::array<PngChunk, 1> kGreyTransparent = {PngChunk{"tRNS", {0, 77}}};

// One bit grey packs pixels from the high bit: 0xA0 is 1010 0000, so three pixels read 1, 0, 1 and
// become 255, 0, 255. Of 16 bit channels the high byte is kept, so 0x12, 0x34 gives 0x12.
const ReadCase kReadCases[] = {
    {{"Rgba8"},
     testing::SimplePng(2, 2, 8, 6, kTwoRgbaRows),
     Rgba(2, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16})},
    {{"Rgb8IsOpaque"},
     testing::SimplePng(2, 1, 8, 2, std::vector<Bytes>{{10, 20, 30, 40, 50, 60}}),
     Rgba(2, 1, {10, 20, 30, 255, 40, 50, 60, 255})},
    {{"Grey8"},
     testing::SimplePng(3, 1, 8, 0, std::vector<Bytes>{{0, 77, 255}}),
     Rgba(3, 1, {0, 0, 0, 255, 77, 77, 77, 255, 255, 255, 255, 255})},
    {{"GreyAndAlpha8"},
     testing::SimplePng(1, 2, 8, 4, std::vector<Bytes>{{90, 10}, {200, 250}}),
     Rgba(1, 2, {90, 90, 90, 10, 200, 200, 200, 250})},
    {{"OneBitGrey"},
     testing::SimplePng(3, 1, 1, 0, std::vector<Bytes>{{0xA0}}),
     Rgba(3, 1, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255})},
    {{"PaletteWithAlphas"},
     testing::SimplePng(3, 1, 8, 3, std::vector<Bytes>{{0, 1, 2}}, kPaletteWithAlphas),
     Rgba(3, 1, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255})},
    {{"GreyWithATransparentValue"},
     testing::SimplePng(2, 1, 8, 0, std::vector<Bytes>{{77, 78}}, kGreyTransparent),
     Rgba(2, 1, {77, 77, 77, 0, 78, 78, 78, 255})},
    {{"Rgba16KeepsTheHighBytes"},
     testing::SimplePng(1, 1, 16, 6, std::vector<Bytes>{{0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}}),
     Rgba(1, 1, {0x12, 0x56, 0x9A, 0xDE})},
};
INSTANTIATE_TEST_SUITE_P(Files, ReadPngTest, ::testing::ValuesIn(kReadCases), testing::CaseName());

// What the header check lets through and stb_image cannot decode, and a refusal of the
// header check, which ReadPng passes on.
struct RefusalCase : testing::NamedCase<RefusalCase> {
  Bytes File;
  PngReadOutcome Outcome;
};

class ReadPngRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ReadPngRefusalTest, RefusesWithItsReason) {
  // Only the oversized file may fail the header check. The others must pass it, which shows that
  // their refusal comes from decoding.
  ASSERT_EQ(CheckPngHeader(GetParam().File),
            GetParam().Outcome == PngReadOutcome::kTooLarge ? GetParam().Outcome : PngReadOutcome::kRead);
  const PngRead read = ReadPng(GetParam().File);
  EXPECT_EQ(read.Outcome, GetParam().Outcome);
  EXPECT_TRUE(read.Image.Pixels.empty());
}

Bytes OneRgbaPixel(std::uint8_t bitDepth, Bytes compressedRows) {
  PngChunk data = testing::PngDataChunk(std::vector<Bytes>{{1, 2, 3, 4}});
  // An empty compressedRows stands for the good data of the one pixel, so this cannot build a file
  // with an empty data chunk.
  if (!compressedRows.empty()) data.Data = std::move(compressedRows);
  return testing::PngFile(std::vector<PngChunk>{testing::PngHeaderChunk(1, 1, bitDepth, 6), data, {"IEND", {}}});
}

Bytes DamagedPixelData() {
  Bytes rows = testing::PngDataChunk(std::vector<Bytes>{{1, 2, 3, 4}}).Data;
  // Bytes 0 and 1 are the zlib header. Byte 2 is the first of the deflate stream, so the damage
  // lies in the compressed data and the header stays good.
  rows[2] ^= 0xFF;
  return OneRgbaPixel(8, rows);
}

// A deflate block of the type that does not exist, where stb_image gives no reason.
Bytes UnknownBlockType() {
  Bytes rows = testing::PngDataChunk(std::vector<Bytes>{{1, 2, 3, 4}}).Data;
  // The low three bits of this byte are the last-block flag and the two bits of the block type.
  // All ones give type 3, which deflate reserves.
  rows[2] = 0xFF;
  return OneRgbaPixel(8, rows);
}

// The oversized file has neither pixel data nor an end chunk. It is still expected as kTooLarge
// and not kDamaged, so the sides have to be judged before the missing chunks.
const RefusalCase kRefusalCases[] = {
    {{"DamagedPixelData"}, DamagedPixelData(), PngReadOutcome::kDamaged},
    {{"UnknownDeflateBlockType"}, UnknownBlockType(), PngReadOutcome::kDamaged},
    {{"BitDepthThree"}, OneRgbaPixel(3, {}), PngReadOutcome::kDamaged},
    {{"FewerRowsThanTheHeightNeeds"},
     testing::SimplePng(2, 3, 8, 6, std::span(kTwoRgbaRows)),
     PngReadOutcome::kDamaged},
    {{"WiderThanATexture"},
     testing::PngFile(std::vector<PngChunk>{testing::PngHeaderChunk(kMaxPngSide + 1, 1, 8, 6)}),
     PngReadOutcome::kTooLarge},
};
INSTANTIATE_TEST_SUITE_P(Files, ReadPngRefusalTest, ::testing::ValuesIn(kRefusalCases), testing::CaseName());

TEST(ReadPngTest, EveryCutOfAFileIsRefused) {
  const Bytes file = testing::PngFile(
      std::vector<PngChunk>{testing::PngHeaderChunk(2, 2, 8, 6), testing::PngDataChunk(kTwoRgbaRows), {"IEND", {}}});
  // Stops one short of the whole file, so each length tried lacks at least one byte.
  for (std::size_t length = 0; length < file.size(); ++length) {
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    // The signature takes 8 bytes: anything shorter cannot be known as PNG, and from there on the
    // file counts as damaged, even if only the last byte of the end chunk's checksum is missing.
    EXPECT_EQ(ReadPng(cut).Outcome, length < 8 ? PngReadOutcome::kNotPng : PngReadOutcome::kDamaged) << length;
  }
}

TEST(WritePngTest, ReadsBackAsWritten) {
  for (const auto& [width, height] : {std::pair{1U, 1U}, {5U, 3U}, {64U, 33U}}) {
    // The seed comes from the sides, so each size gets its own pixels and a failure can be
    // repeated.
    const RgbaImage image = RandomImage(width, height, width * 31 + height);
    const PngWrite file = WritePng(image);
    ASSERT_EQ(file.Outcome, PngWriteOutcome::kWritten);
    const PngRead read = ReadPng(file.File);
    ASSERT_EQ(read.Outcome, PngReadOutcome::kRead) << width << "x" << height;
    EXPECT_EQ(read.Image, image) << width << "x" << height;
  }
}

TEST(WritePngTest, PillowReadsTheImageWritten) {
#if LDPORTER_HAS_DDS_READERS
  const RgbaImage image = RandomImage(13, 7, 5);
  const PngWrite file = WritePng(image);
  ASSERT_EQ(file.Outcome, PngWriteOutcome::kWritten);
  const testing::TempDir folder;
  testing::WriteFileBytes(folder.Path() / "image.png", file.File);
  // A PNG has a single image, so one level is asked for. An independent reader catches a mistake
  // that WritePng and ReadPng share, which reading back alone would miss.
  const testing::PillowLevels pillow = testing::DecodeWithPillow(folder.Path() / "image.png", 1, folder.Path() / "out");
  ASSERT_EQ(pillow.ExitCode, 0) << pillow.Output;
  EXPECT_EQ(pillow.Pixels, image.Pixels);
#else
  GTEST_SKIP() << "Pillow runs with the native build only";
#endif
}

// stb's own buffers come from malloc, which the refusal leaves alone; the image read and
// the file written do not.
TEST(PngCodecTest, RunningOutOfMemoryIsAnOutcome) {
  const RgbaImage image = RandomImage(256, 256, 3);
  const PngWrite file = WritePng(image);
  ASSERT_EQ(file.Outcome, PngWriteOutcome::kWritten);
  // Random pixels hardly compress, so the file stays near the 262144 bytes of the image. It has to
  // be above the limit set next, or the write would have nothing refused.
  ASSERT_GT(file.File.size(), 200000U);
  // Set only after the image and the file exist, and kept until the end of the test, so that it
  // covers both the read and the write.
  const testing::AllocationRefusal refusal(200000);
  EXPECT_EQ(ReadPng(file.File).Outcome, PngReadOutcome::kNoMemory);
  const PngWrite refused = WritePng(image);
  EXPECT_EQ(refused.Outcome, PngWriteOutcome::kNoMemory);
  EXPECT_TRUE(refused.File.empty());
}

TEST(WritePngTest, RefusesImagesBeyondTheLimits) {
  // An image without pixels gets the same outcome as one that is too large.
  EXPECT_EQ(WritePng(RgbaImage{}).Outcome, PngWriteOutcome::kTooLarge);
  EXPECT_EQ(WritePng(BlankRgbaImage(kMaxPngSide + 1, 1).value()).Outcome, PngWriteOutcome::kTooLarge);
  EXPECT_EQ(WritePng(BlankRgbaImage(1, kMaxPngSide + 1).value()).Outcome, PngWriteOutcome::kTooLarge);
  // The limit itself is allowed, so the comparison must not refuse a side equal to kMaxPngSide.
  EXPECT_EQ(WritePng(BlankRgbaImage(kMaxPngSide, 1).value()).Outcome, PngWriteOutcome::kWritten);
}

}  // namespace
}  // namespace ldporter
