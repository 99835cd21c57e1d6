/*
 * Judges PNG files by their header and chunk layout before anything is decoded. It covers the
 * signature, the order and presence of chunks, the largest sides, the size of the decoded image,
 * and whether the compressed data could hold that many pixels at all. PngWith alters a good file
 * to break one rule at a time, and HeaderOverData pairs chosen sides with a chosen amount of data.
 * Its data is no valid stream, so a kRead here promises nothing about decoding.
 */
#include "texture/png_header.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/case_name.h"
#include "support/png_builder.h"

namespace ldporter {
namespace {

using testing::Bytes;
using testing::PngChunk;

// A 1×1 RGBA file whose chunks a case changes before they are written.
Bytes PngWith(const std::function<void(std::vector<PngChunk>&)>& change) {
  std::vector<PngChunk> chunks = {
      testing::PngHeaderChunk(1, 1, 8, 6), testing::PngDataChunk(std::vector<Bytes>{{1, 2, 3, 4}}), {"IEND", {}}};
  // The change works on chunks, before PngFile puts them into bytes, so a case can remove, replace
  // or lengthen one without counting offsets.
  change(chunks);
  return testing::PngFile(chunks);
}

// A header over `dataBytes` bytes of compressed data (not a stream: only its length counts).
Bytes HeaderOverData(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType,
                     std::size_t dataBytes) {
  // The data is split over two IDAT chunks with a text chunk between. Both have to be added up and
  // the text left out: counting only the first 500 of 1000 bytes would refuse the cases that just
  // fit. The second part is the remainder, so odd sizes keep their total.
  return testing::PngFile(std::vector<PngChunk>{testing::PngHeaderChunk(width, height, bitDepth, colourType),
                                                {"IDAT", Bytes(dataBytes / 2, 1)},
                                                {"tEXt", Bytes(5, 'a')},
                                                {"IDAT", Bytes(dataBytes - dataBytes / 2, 2)},
                                                {"IEND", {}}});
}

struct HeaderCase : testing::NamedCase<HeaderCase> {
  Bytes File;
  PngReadOutcome Outcome;
};

class CheckPngHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(CheckPngHeaderTest, JudgesTheHeaderAndTheChunks) {
  EXPECT_EQ(CheckPngHeader(GetParam().File), GetParam().Outcome);
}

// Each limit is tried on both sides. 16384 × 16384 pixels of four bytes are exactly a gibibyte and
// pass, and one more column is too large, even though the file holds one bit a pixel. For the data
// limit the file's own depth counts: 500 × 258 pixels of 8 bytes and 1000 / 258 × 258 rows aside,
// 8000 × 1032 pixels of one bit also come to 1032000 bytes.
const HeaderCase kHeaderCases[] = {
    {{"AWholeFile"}, PngWith([](auto&) {}), PngReadOutcome::kRead},
    {{"NoBytes"}, {}, PngReadOutcome::kNotPng},
    {{"AGif"}, {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, PngReadOutcome::kNotPng},
    {{"SignatureAlone"}, PngWith([](auto& chunks) { chunks.clear(); }), PngReadOutcome::kDamaged},
    {{"NoHeaderFirst"}, PngWith([](auto& chunks) { chunks.erase(chunks.begin()); }), PngReadOutcome::kDamaged},
    {{"HeaderOfOtherLength"}, PngWith([](auto& chunks) { chunks[0].Data.push_back(0); }), PngReadOutcome::kDamaged},
    {{"NoWidth"},
     PngWith([](auto& chunks) { chunks[0] = testing::PngHeaderChunk(0, 1, 8, 6); }),
     PngReadOutcome::kDamaged},
    {{"NoHeight"},
     PngWith([](auto& chunks) { chunks[0] = testing::PngHeaderChunk(1, 0, 8, 6); }),
     PngReadOutcome::kDamaged},
    {{"NoColourTypeFive"},
     PngWith([](auto& chunks) { chunks[0] = testing::PngHeaderChunk(1, 1, 8, 5); }),
     PngReadOutcome::kDamaged},
    {{"NoEnd"}, PngWith([](auto& chunks) { chunks.pop_back(); }), PngReadOutcome::kDamaged},
    {{"NoPixelData"}, PngWith([](auto& chunks) { chunks.erase(chunks.begin() + 1); }), PngReadOutcome::kDamaged},
    {{"AsWideAsATexture"}, HeaderOverData(kMaxPngSide, 1, 8, 6, 1000), PngReadOutcome::kRead},
    {{"WiderThanATexture"}, HeaderOverData(kMaxPngSide + 1, 1, 8, 6, 1000), PngReadOutcome::kTooLarge},
    {{"TallerThanATexture"}, HeaderOverData(1, kMaxPngSide + 1, 8, 0, 1000), PngReadOutcome::kTooLarge},
    {{"LargestSidesWithoutTheirPixels"},
     HeaderOverData(kMaxPngSide, kMaxPngSide, 1, 0, 1000000),
     PngReadOutcome::kTooLarge},
    {{"AGibibyteOfRgba"}, HeaderOverData(16384, 16384, 1, 0, 40000), PngReadOutcome::kRead},
    {{"MoreThanAGibibyteOfRgba"}, HeaderOverData(16385, 16384, 1, 0, 40000), PngReadOutcome::kTooLarge},
    // 1000 bytes of deflate inflate to 1032000 at most: 1000 × 258 RGBA pixels, not a row more.
    {{"AsManyPixelsAsItsDataInflatesTo"}, HeaderOverData(1000, 258, 8, 6, 1000), PngReadOutcome::kRead},
    {{"MorePixelsThanItsDataInflatesTo"}, HeaderOverData(1000, 259, 8, 6, 1000), PngReadOutcome::kDamaged},
    {{"SixteenBitsCountTwice"}, HeaderOverData(500, 258, 16, 6, 1000), PngReadOutcome::kRead},
    {{"SixteenBitsCountTwiceAndNoMore"}, HeaderOverData(500, 259, 16, 6, 1000), PngReadOutcome::kDamaged},
    {{"OneBitPixelsCountAnEighth"}, HeaderOverData(8000, 1032, 1, 0, 1000), PngReadOutcome::kRead},
    {{"OneBitPixelsCountAnEighthAndNoMore"}, HeaderOverData(8000, 1033, 1, 0, 1000), PngReadOutcome::kDamaged},
};
INSTANTIATE_TEST_SUITE_P(Files, CheckPngHeaderTest, ::testing::ValuesIn(kHeaderCases), testing::CaseName());

TEST(CheckPngHeaderTest, AChunkLongerThanTheFileIsDamaged) {
  Bytes file = PngWith([](auto&) {});
  // 25 is a whole IHDR chunk: 4 bytes of length, 4 of type, 13 of data and 4 of checksum.
  constexpr std::size_t kDataLength = 8 + 25;  // the IDAT chunk's length, behind signature and IHDR
  // Lengths are stored high byte first, so this is the lowest byte and the chunk now claims at
  // least 255 bytes, more than the file has left.
  file[kDataLength + 3] = 0xFF;
  EXPECT_EQ(CheckPngHeader(file), PngReadOutcome::kDamaged);
  // The change before stays in place, so the length is now 0x7F0000FF: still within what PNG
  // allows, but far beyond the end of the file.
  file[kDataLength] = 0x7F;
  EXPECT_EQ(CheckPngHeader(file), PngReadOutcome::kDamaged);
  file[kDataLength] = 0xFF;  // beyond the longest chunk PNG allows
  EXPECT_EQ(CheckPngHeader(file), PngReadOutcome::kDamaged);
}

}  // namespace
}  // namespace ldporter
