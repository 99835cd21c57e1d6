/*
 * Checks how ParseDds reads a DDS file held in memory and how it turns one down. Each case starts
 * as a well-formed file built from a shape and a patterned payload; some cases then change header
 * fields or the file's length before parsing. An accepted file must give its shape and a payload
 * covering just the levels that count, while a refused one must give the outcome that names the
 * reason and an empty payload. A last test cuts one file at every length short of its full size.
 */
#include "texture/dds_parser.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/case_name.h"
#include "support/dds_file_builder.h"
#include "texture/dds_format.h"

namespace ldporter {
namespace {

using testing::Bytes;

// What ParseDds sees in a file export would write for a shape: the shape, and the payload
// where it lies.
struct ShapeCase : testing::NamedCase<ShapeCase> {
  DdsShape Written;
  // Equal to Written in every row below: a shape must survive being written and read back
  // unchanged.
  DdsShape Read;
};

class ParseDdsShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ParseDdsShapeTest, ReadsTheShapeExportWrites) {
  const ShapeCase& c = GetParam();
  const Bytes payload = testing::PatternPayload(c.Written, 1);
  const Bytes file = testing::DdsFileBytes(c.Written, payload);
  const ParsedDds parsed = ParseDds(file);
  // Fatal on failure, because the shape and payload checks below mean something only for a parsed
  // file.
  ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
  EXPECT_EQ(parsed.Shape.Kind, c.Read.Kind);
  EXPECT_EQ(parsed.Shape.Width, c.Read.Width);
  EXPECT_EQ(parsed.Shape.Height, c.Read.Height);
  EXPECT_EQ(parsed.Shape.LevelCount, c.Read.LevelCount);
  // The payload is a view into the file's own bytes, not a copy, so the file must outlive the
  // parsed result. It begins at 128, behind the 4-byte magic and the 124-byte header.
  EXPECT_EQ(parsed.Payload.data(), file.data() + 128);
  EXPECT_EQ(Bytes(parsed.Payload.begin(), parsed.Payload.end()), payload);
}

// The odd sizes exercise rounding up to whole blocks: DXT1 at 5×3 takes two 8-byte blocks, and its
// second level, 2×1, takes one, 24 bytes in all. DXT5 at 8×2 reaches 1×1 at its fourth level, so a
// count of 6 adds two more 1×1 levels of 16 bytes each.
const ShapeCase kShapeCases[] = {
    {{"Dxt1OneLevel"}, {TextureKind::kDxt1, 64, 64, 1}, {TextureKind::kDxt1, 64, 64, 1}},
    {{"Dxt1SevenLevels"}, {TextureKind::kDxt1, 64, 64, 7}, {TextureKind::kDxt1, 64, 64, 7}},
    {{"Dxt5NonSquare"}, {TextureKind::kDxt5, 16, 8, 3}, {TextureKind::kDxt5, 16, 8, 3}},
    {{"Dxt5MoreLevelsThanHalvings"}, {TextureKind::kDxt5, 8, 2, 6}, {TextureKind::kDxt5, 8, 2, 6}},
    {{"Dxt1FiveByThree"}, {TextureKind::kDxt1, 5, 3, 2}, {TextureKind::kDxt1, 5, 3, 2}},
    {{"Dxt5OnePixel"}, {TextureKind::kDxt5, 1, 1, 1}, {TextureKind::kDxt5, 1, 1, 1}},
    {{"Rgba32"}, {TextureKind::kRgba32, 8, 4, 1}, {TextureKind::kRgba32, 8, 4, 1}},
    {{"Rgba32ThreeByFive"}, {TextureKind::kRgba32, 3, 5, 1}, {TextureKind::kRgba32, 3, 5, 1}},
};
INSTANTIATE_TEST_SUITE_P(Shapes, ParseDdsShapeTest, ::testing::ValuesIn(kShapeCases), testing::CaseName());

// Files from other writers: header fields that export does not write this way.
struct VariantCase : testing::NamedCase<VariantCase> {
  DdsShape Written;
  // Edits the finished file in place, after the payload for all of Written's levels has been
  // added.
  std::function<void(Bytes&)> Change;
  std::uint32_t LevelCount;  // read
  // Counts the bytes of the levels read, which can be fewer than the file holds behind its header.
  std::size_t PayloadSize;
};

class ParseDdsVariantTest : public ::testing::TestWithParam<VariantCase> {};

TEST_P(ParseDdsVariantTest, ReadsTheLevelsTheHeaderMeans) {
  const VariantCase& c = GetParam();
  Bytes file = testing::DdsFileBytes(c.Written, testing::PatternPayload(c.Written, 2));
  c.Change(file);
  const ParsedDds parsed = ParseDds(file);
  ASSERT_EQ(parsed.Outcome, DdsParseOutcome::kParsed);
  EXPECT_EQ(parsed.Shape.LevelCount, c.LevelCount);
  EXPECT_EQ(parsed.Payload.size(), c.PayloadSize);
}

// In the first two rows the extra levels stay in the file but must not be counted: DXT1 at 8×8 has
// four blocks of 8 bytes, so 32, and DXT5 at 4×4 has one block of 16.
const VariantCase kVariantCases[] = {
    {{"MipMapCountWithoutItsFlagIsOneLevel"},
     {TextureKind::kDxt1, 8, 8, 4},
     [](Bytes& file) { testing::SetField(file, dds::kFlags, 0x1007); },
     1,
     32},
    {{"MipMapCountZeroIsOneLevel"},
     {TextureKind::kDxt5, 4, 4, 3},
     [](Bytes& file) { testing::SetField(file, dds::kMipMapCount, 0); },
     1,
     16},
    {{"Rgba32MipMapsAreLeftAside"},
     {TextureKind::kRgba32, 4, 4, 1},
     [](Bytes& file) {
       // Sets the mipmap-count bit 0x20000 as well, so that the count of 3 is really announced and
       // not passed over for want of its flag.
       testing::SetField(file, dds::kFlags, 0x21007);
       testing::SetField(file, dds::kMipMapCount, 3);
       // The bytes of the 2×2 and 1×1 levels, 16 + 4, so the file does hold what its header
       // announces; the payload read is still the 4×4 level's 64 bytes.
       file.insert(file.end(), 2 * 2 * 4 + 4, 0x33);
     },
     1,
     64},
    {{"BytesBehindTheLevelsBelongToNone"},
     {TextureKind::kDxt1, 4, 4, 1},
     [](Bytes& file) { file.insert(file.end(), 100, 0x44); },
     1,
     8},
};
INSTANTIATE_TEST_SUITE_P(Headers, ParseDdsVariantTest, ::testing::ValuesIn(kVariantCases), testing::CaseName());

struct RefusalCase : testing::NamedCase<RefusalCase> {
  DdsShape Written;
  // May change header fields or the file's length; it runs on a valid file, so the refusal comes
  // from this damage alone.
  std::function<void(Bytes&)> Damage;
  DdsParseOutcome Outcome;
};

class ParseDdsRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ParseDdsRefusalTest, RefusesWithItsReason) {
  const RefusalCase& c = GetParam();
  Bytes file = testing::DdsFileBytes(c.Written, testing::PatternPayload(c.Written, 3));
  c.Damage(file);
  const ParsedDds parsed = ParseDds(file);
  EXPECT_EQ(parsed.Outcome, c.Outcome);
  // A refusal must not hand out part of the file, even when the fault is found only while adding
  // up the levels.
  EXPECT_TRUE(parsed.Payload.empty());
}

// Its levels take 64 + 16 + 8 = 88 bytes, so the whole file is 216 bytes long; the cases that
// shorten it or raise its level count start from there.
constexpr DdsShape kDxt1{TextureKind::kDxt1, 16, 8, 3};
constexpr DdsShape kRgba{TextureKind::kRgba32, 4, 2, 1};

// Overwrites the flags, bit count and four channel masks together and leaves the FourCC field as
// it was. Flags 0x41 mean RGB with alpha, 0x40 RGB without it.
void SetPixelFormat(Bytes& file, std::uint32_t flags, std::uint32_t bits, std::uint32_t r, std::uint32_t g,
                    std::uint32_t b, std::uint32_t a) {
  testing::SetField(file, dds::kPixelFormatFlags, flags);
  testing::SetField(file, dds::kRgbBitCount, bits);
  testing::SetField(file, dds::kRBitMask, r);
  testing::SetField(file, dds::kGBitMask, g);
  testing::SetField(file, dds::kBBitMask, b);
  testing::SetField(file, dds::kABitMask, a);
}

// Cases that keep the size valid rest on exact amounts. A level count of 4 asks for a 2×1 level,
// one more block of 8 bytes, so 96 bytes are needed where 88 are present.
const RefusalCase kRefusalCases[] = {
    {{"NoBytes"}, kDxt1, [](Bytes& file) { file.clear(); }, DdsParseOutcome::kTooShort},
    {{"HeaderCutShort"}, kDxt1, [](Bytes& file) { file.resize(127); }, DdsParseOutcome::kTooShort},
    {{"OtherMagic"}, kDxt1, [](Bytes& file) { file[3] = 'X'; }, DdsParseOutcome::kNotDds},
    {{"OtherHeaderSize"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kSize, 128); },
     DdsParseOutcome::kBadHeader},
    {{"OtherPixelFormatSize"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kPixelFormatSize, 24); },
     DdsParseOutcome::kBadHeader},
    {{"NoWidth"}, kDxt1, [](Bytes& file) { testing::SetField(file, dds::kWidth, 0); }, DdsParseOutcome::kBadHeader},
    {{"NoHeight"}, kRgba, [](Bytes& file) { testing::SetField(file, dds::kHeight, 0); }, DdsParseOutcome::kBadHeader},
    {{"Dxt3"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kFourCC, dds::FourCC("DXT3")); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"ExtendedHeader"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kFourCC, dds::FourCC("DX10")); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"FourCCWithoutItsFlag"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kPixelFormatFlags, 0); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"RedAndBlueSwapped"},
     kRgba,
     [](Bytes& file) { SetPixelFormat(file, 0x41, 32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"TwentyFourBits"},
     kRgba,
     [](Bytes& file) { SetPixelFormat(file, 0x40, 24, 0xFF0000, 0xFF00, 0xFF, 0); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"NoAlphaFlag"},
     kRgba,
     [](Bytes& file) { SetPixelFormat(file, 0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); },
     DdsParseOutcome::kUnsupportedPixelFormat},
    {{"LastLevelOneByteShort"}, kDxt1, [](Bytes& file) { file.pop_back(); }, DdsParseOutcome::kPayloadTooShort},
    {{"NoPayload"}, kRgba, [](Bytes& file) { file.resize(128); }, DdsParseOutcome::kPayloadTooShort},
    {{"MoreLevelsThanTheFileHolds"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kMipMapCount, 4); },
     DdsParseOutcome::kPayloadTooShort},
    // Sizes whose payload would not fit in 64 bits, and a count of levels that would take
    // billions of steps to add up: refused as soon as the file's bytes run out.
    {{"LargestMipMapCount"},
     kDxt1,
     [](Bytes& file) { testing::SetField(file, dds::kMipMapCount, 0xFFFFFFFF); },
     DdsParseOutcome::kPayloadTooShort},
    {{"LargestDxt1Sides"},
     kDxt1,
     [](Bytes& file) {
       // Rounding up to whole blocks must not wrap either: in 32 bits 0xFFFFFFFF + 3 is 2, which
       // would make the first level count as having no blocks.
       testing::SetField(file, dds::kWidth, 0xFFFFFFFF);
       testing::SetField(file, dds::kHeight, 0xFFFFFFFF);
     },
     DdsParseOutcome::kPayloadTooShort},
    {{"LargestRgba32Sides"},
     kRgba,
     [](Bytes& file) {
       // At 4 bytes a pixel these sides come to nearly 2^66 bytes.
       testing::SetField(file, dds::kWidth, 0xFFFFFFFF);
       testing::SetField(file, dds::kHeight, 0xFFFFFFFF);
     },
     DdsParseOutcome::kPayloadTooShort},
};
INSTANTIATE_TEST_SUITE_P(Files, ParseDdsRefusalTest, ::testing::ValuesIn(kRefusalCases), testing::CaseName());

TEST(ParseDdsTest, EveryCutOfAFileIsRefused) {
  const DdsShape shape{TextureKind::kDxt5, 8, 8, 4};
  const Bytes file = testing::DdsFileBytes(shape, testing::PatternPayload(shape, 4));
  // Stops one byte short of the full size, as the uncut file is valid. The levels take 64 + 16 +
  // 16 + 16 = 112 bytes, so the lengths run from 0 to 239.
  for (std::size_t length = 0; length < file.size(); ++length) {
    // A copy of exactly that length, so that a read past it is a read past a buffer.
    const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(length));
    const DdsParseOutcome outcome = ParseDds(cut).Outcome;
    // The reason changes at 128: up to 127 bytes the header itself is incomplete, while from 128
    // on it is whole and readable and only the payload is lacking.
    EXPECT_EQ(outcome, length < 128 ? DdsParseOutcome::kTooShort : DdsParseOutcome::kPayloadTooShort) << length;
  }
}

}  // namespace
}  // namespace ldporter
