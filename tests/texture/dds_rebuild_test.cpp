/*
 * Rebuilds DDS files from an existing file and a new image, and checks that the header survives
 * while the payload is made afresh. Original supplies files with marked header fields, Gradient
 * the images, and Difference measures what block compression loses. One test puts the expected
 * payload together from MipChain and EncodeLevel, and another sends the image through PNG, DDS and
 * PNG again. The remaining tests cover unreadable originals, images of another size, surplus bytes
 * and refused memory, where the outcome must come with an empty file.
 */
#include "texture/dds_rebuild.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "support/allocation_probe.h"
#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "texture/block_decode.h"
#include "texture/block_encode.h"
#include "texture/dds_format.h"
#include "texture/mip_chain.h"
#include "texture/png_codec.h"

namespace ldporter {
namespace {

using testing::Bytes;

// Red across, green down, blue along the diagonal, alpha against it.
RgbaImage Gradient(std::uint32_t width, std::uint32_t height) {
  // Both sides must be at least 2, since the divisors below are the side less one. The last column
  // and row then reach exactly 255: with a width of 64, x = 63 gives 255 * 63 / 63.
  RgbaImage image = BlankRgbaImage(width, height).value();
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      std::uint8_t* pixel = image.PixelAt(x, y);
      pixel[0] = static_cast<std::uint8_t>(255 * x / (width - 1));
      pixel[1] = static_cast<std::uint8_t>(255 * y / (height - 1));
      pixel[2] = static_cast<std::uint8_t>(255 * (x + y) / (width + height - 2));
      pixel[3] = static_cast<std::uint8_t>(255 - pixel[2]);
    }
  }
  return image;
}

// An original as another writer might have made it: export's header, with bytes in the
// fields export leaves 0, and payload bytes that the new file must not keep.
Bytes Original(const DdsShape& shape) {
  // The pattern payload is there to be replaced: if any of it stayed in the rebuilt file, the
  // comparison with freshly encoded levels would fail.
  Bytes file = testing::DdsFileBytes(shape, testing::PatternPayload(shape, 9));
  testing::SetField(file, 20, 0x12345678);  // dwPitchOrLinearSize
  // Eleven fields of four bytes, at 32 to 72. The header comparison over 128 bytes fails if a
  // rebuild writes a new header instead of copying this one.
  for (std::size_t reserved = 32; reserved < 76; reserved += 4) testing::SetField(file, reserved, 0xA5A5A5A5);
  return file;
}

// Indexed by channel in the order red, green, blue, alpha.
struct LevelError {
  std::array<double, 4> Mean{};
  std::array<int, 4> Largest{};
};

// Both images must have the same size, as b is read at every index of a.
LevelError Difference(const RgbaImage& a, const RgbaImage& b) {
  LevelError error;
  for (std::size_t at = 0; at < a.Pixels.size(); ++at) {
    // The bytes are promoted to int before they are subtracted, so a darker pixel in a gives a
    // negative number for abs and does not wrap.
    const int difference = std::abs(a.Pixels[at] - b.Pixels[at]);
    error.Mean[at % 4] += difference;
    error.Largest[at % 4] = std::max(error.Largest[at % 4], difference);
  }
  // Each channel has one byte a pixel, so its sum is divided by a quarter of the bytes.
  const double pixels = static_cast<double>(a.Pixels.size()) / 4;
  for (double& mean : error.Mean) mean /= pixels;
  return error;
}

TEST(RebuildDdsTest, KeepsTheHeaderAndEncodesEveryLevelOfTheBoxFilter) {
  // The shapes cover a full chain, sides that are no multiple of four, a chain that goes on after
  // 1×1 (16×16 gets there at its fifth level of seven), and uncompressed pixels with a single
  // level.
  for (const DdsShape& shape : {DdsShape{TextureKind::kDxt1, 64, 32, 7}, DdsShape{TextureKind::kDxt5, 5, 3, 3},
                                DdsShape{TextureKind::kDxt5, 16, 16, 7}, DdsShape{TextureKind::kRgba32, 7, 2, 1}}) {
    const Bytes original = Original(shape);
    const RgbaImage image = Gradient(shape.Width, shape.Height);
    const RebuiltDds rebuilt = RebuildDds(original, image);
    ASSERT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kRebuilt);
    ASSERT_EQ(rebuilt.File.size(), original.size());
    // The size is asserted before this, so the 128 bytes are there on both sides.
    EXPECT_TRUE(std::equal(original.begin(), original.begin() + 128, rebuilt.File.begin()));
    Bytes levels;
    // The chain starts with the image itself, so LevelCount entries are all the levels of the
    // file, the largest first.
    const std::vector<RgbaImage> chain = MipChain(image, shape.LevelCount).value();
    for (const RgbaImage& level : chain) {
      // LevelSize gives the bytes for this level's own sides. A 1×1 level of DXT1 still takes a
      // whole block of 8 bytes.
      Bytes encoded(static_cast<std::size_t>(LevelSize(shape.Kind, level.Width, level.Height)));
      EncodeLevel(shape.Kind, level, encoded);
      levels.insert(levels.end(), encoded.begin(), encoded.end());
    }
    EXPECT_EQ(Bytes(rebuilt.File.begin() + 128, rebuilt.File.end()), levels) << shape.Width << "x" << shape.Height;
  }
}

// PNG to DDS to PNG. The bounds hold what was measured on this gradient with a margin:
// mean errors of 3.1, 2.4 and 1.1 for red, green and blue, at most 10, 10 and 5, and for
// DXT5's alpha a mean of 0.3, at most 1.
struct RoundTripCase : testing::NamedCase<RoundTripCase> {
  // The bounds are in steps of an 8 bit channel and hold for the full-size level alone. The mean
  // bound applies to each colour channel by itself, not to the three together.
  TextureKind Kind;
  double MeanColourError;
  int LargestColourError;
  double MeanAlphaError;  // against the image's alpha; DXT1 keeps none
  int LargestAlphaError;
};

class RebuildRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RebuildRoundTripTest, ComesBackWithinTheBlockCompressionError) {
  const RoundTripCase& c = GetParam();
  // Seven levels take 64×64 down to 1×1. RGBA files hold one level.
  const DdsShape shape{c.Kind, 64, 64, c.Kind == TextureKind::kRgba32 ? 1U : 7U};
  const RgbaImage image = Gradient(64, 64);
  // The image takes the way of an edited file, so a loss in the PNG codec would show here too.
  const PngRead edited = ReadPng(WritePng(image).File);
  ASSERT_EQ(edited.Outcome, PngReadOutcome::kRead);

  const RebuiltDds rebuilt = RebuildDds(Original(shape), edited.Image);
  ASSERT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kRebuilt);
  const ParsedDds parsed = ParseDds(rebuilt.File);
  ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
  // The payload holds all the levels one behind the other. Decoding 64×64 from its start reads the
  // first and leaves the smaller ones alone.
  const PngRead back = ReadPng(WritePng(DecodeLevel(c.Kind, 64, 64, parsed.Payload).value()).File);
  ASSERT_EQ(back.Outcome, PngReadOutcome::kRead);

  const LevelError error = Difference(image, back.Image);
  for (std::size_t channel = 0; channel < 3; ++channel) {
    EXPECT_LE(error.Mean[channel], c.MeanColourError) << "channel " << channel;
    EXPECT_LE(error.Largest[channel], c.LargestColourError) << "channel " << channel;
  }
  if (c.Kind == TextureKind::kDxt1) {
    std::size_t notOpaque = 0;
    // Alpha is every fourth byte from index 3. Counting the bytes that are not 255 gives one
    // failure for the image instead of one for each pixel.
    for (std::size_t at = 3; at < back.Image.Pixels.size(); at += 4) notOpaque += back.Image.Pixels[at] != 255;
    EXPECT_EQ(notOpaque, 0U);
  } else {
    EXPECT_LE(error.Mean[3], c.MeanAlphaError);
    EXPECT_LE(error.Largest[3], c.LargestAlphaError);
  }
}

// The alpha bounds of the DXT1 row are not read, as that kind is checked for opaque pixels
// instead. The zeros of the RGBA row are real bounds: a single byte off by one fails.
const RoundTripCase kRoundTripCases[] = {
    {{"Dxt1"}, TextureKind::kDxt1, 4.0, 12, 0, 0},
    {{"Dxt5"}, TextureKind::kDxt5, 4.0, 12, 0.5, 2},
    {{"Rgba32IsExact"}, TextureKind::kRgba32, 0, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Kinds, RebuildRoundTripTest, ::testing::ValuesIn(kRoundTripCases), testing::CaseName());

TEST(RebuildDdsTest, RefusesAnOriginalItCannotRead) {
  Bytes original = Original({TextureKind::kDxt1, 8, 8, 1});
  // Only the four character code changes, so the sizes and the rest of the header stay good and
  // the refusal can come from nothing else.
  testing::SetField(original, dds::kFourCC, dds::FourCC("DXT3"));
  const RebuiltDds rebuilt = RebuildDds(original, Gradient(8, 8));
  EXPECT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kOriginalUnreadable);
  // The outcome says that the original was refused, and OriginalParse carries the parser's own
  // reason along.
  EXPECT_EQ(rebuilt.OriginalParse, DdsParseOutcome::kUnsupportedPixelFormat);
  EXPECT_TRUE(rebuilt.File.empty());
}

TEST(RebuildDdsTest, RefusesAnImageOfAnotherSize) {
  const Bytes original = Original({TextureKind::kDxt5, 16, 8, 2});
  // 8×16 has the same 128 pixels as 16×8, so comparing pixel or byte counts would let it through:
  // each side has to be compared.
  for (const auto& [width, height] : {std::pair{8U, 8U}, {16U, 16U}, {8U, 16U}}) {
    const RebuiltDds rebuilt = RebuildDds(original, Gradient(width, height));
    EXPECT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kOtherSize) << width << "x" << height;
    // Shape is that of the original, not of the image, so a caller can say which size was needed.
    EXPECT_EQ(rebuilt.Shape.Width, 16U);
    EXPECT_EQ(rebuilt.Shape.Height, 8U);
    EXPECT_TRUE(rebuilt.File.empty());
  }
}

TEST(RebuildDdsTest, LeavesOutWhatTheOriginalCarriesBehindItsLevels) {
  const DdsShape shape{TextureKind::kRgba32, 2, 2, 1};
  Bytes original = Original(shape);
  // Taken before the 40 bytes are added: 128 for the header and 16 for the four pixels.
  const std::size_t length = original.size();
  original.insert(original.end(), 40, 0xEE);
  const RebuiltDds rebuilt = RebuildDds(original, Gradient(2, 2));
  ASSERT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kRebuilt);
  EXPECT_EQ(rebuilt.File.size(), length);
}

// A DXT1 file of 512×512 and two levels takes 163968 bytes; the 256×256 level below the
// image takes 262144 before it is encoded.
TEST(RebuildDdsTest, RunningOutOfMemoryIsAnOutcome) {
  const DdsShape shape{TextureKind::kDxt1, 512, 512, 2};
  const Bytes original = Original(shape);
  const RgbaImage image = Gradient(512, 512);
  // 100000 is too little for the file itself. 200000 leaves room for its 163968 bytes and refuses
  // the 262144 of the smaller level, so the two limits fail at different allocations.
  for (const std::size_t limit : {std::size_t{100000}, std::size_t{200000}}) {
    // Made after the original and the image, which need large buffers themselves, and gone at the
    // end of each round. The call behind the loop shows that the same input works once memory is
    // to be had.
    const testing::AllocationRefusal refusal(limit);
    const RebuiltDds rebuilt = RebuildDds(original, image);
    EXPECT_EQ(rebuilt.Outcome, DdsRebuildOutcome::kNoMemory) << limit;
    EXPECT_TRUE(rebuilt.File.empty()) << limit;
  }
  EXPECT_EQ(RebuildDds(original, image).Outcome, DdsRebuildOutcome::kRebuilt);
}

}  // namespace
}  // namespace ldporter
