#include "texture/container_scan.h"

#include <gtest/gtest.h>

#include <string>

#include "common/little_endian.h"
#include "support/bytes.h"
#include "support/case_name.h"
#include "support/sub_file_table_builder.h"
#include "support/texture_container_builder.h"

namespace ldporter {

void PrintTo(const ContainerSlice& s, std::ostream* out) {
  *out << "{offset " << s.Offset << ", size " << s.Size << ", sub " << s.SubNumber << "}";
}

namespace {

using testing::Bytes;
using testing::Concat;

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Container(std::uint8_t formatCode = 6) {
  return testing::TextureContainerBuilder()
      .Add(testing::MakeTexture(formatCode, 2, 2, 1, testing::SolidDxt1Block(testing::kRgb565Red)))
      .Build();
}

Bytes Word(std::uint32_t value) {
  Bytes word(4);
  StoreLe32(word.data(), value);
  return word;
}

void SetWord(Bytes& bytes, std::size_t offset, std::uint32_t value) { StoreLe32(&bytes[offset], value); }

struct ScanCase : testing::NamedCase<ScanCase> {
  Bytes Entry;
  std::vector<ContainerSlice> Expected;
};

class ContainerScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ContainerScanTest, FindsTheContainers) {
  // An exactly sized copy, so a read past the entry's end is caught by the memory checkers.
  const Bytes entry = GetParam().Entry;
  EXPECT_EQ(FindTextureContainers(entry), GetParam().Expected);
}

const std::size_t kContainerSize = Container().size();

// Sub-files [container, "plain data", container]: offsets 16, 16 + C, 26 + C.
Bytes TableOfThree() { return testing::SubFileTable(std::vector<Bytes>{Container(), Text("plain data"), Container()}); }

Bytes WithWord(Bytes entry, std::size_t offset, std::uint32_t value) {
  SetWord(entry, offset, value);
  return entry;
}

Bytes TableOfThreeWith(std::size_t offset, std::uint32_t value) { return WithWord(TableOfThree(), offset, value); }

// `count` sub-files, each one byte of plain data, but the last, which is a container.
Bytes TableEndingInAContainer(std::size_t count) {
  std::vector<Bytes> subFiles(count - 1, Bytes{'x'});
  subFiles.push_back(Container());
  return testing::SubFileTable(subFiles);
}

Bytes WithCount(Bytes entry, std::uint32_t count) { return WithWord(std::move(entry), 0, count); }

std::vector<ScanCase> ScanCases() {
  const Bytes three = TableOfThree();
  const std::size_t c = kContainerSize;
  const std::size_t length = three.size();
  const std::size_t sixtyFiveK = 4 + 4 * 65536 + 65535;  // where the last sub-file begins
  return {
      {{"WholeEntryIsAContainer"}, Container(), {{0, kContainerSize, 0}}},
      {{"MagicAloneIsAContainer"}, Text("GT1G0600"), {{0, 8, 0}}},
      {{"SevenBytesOfMagicAreNot"}, Text("GT1G060"), {}},
      {{"OtherMagic"}, Text("GT1G0601 and more bytes"), {}},
      {{"TableOfThreeKeepsSubNumbers"}, three, {{16, c, 0}, {26 + c, length - 26 - c, 2}}},
      {{"GapsInSubNumbersKept"},
       testing::SubFileTable(
           std::vector<Bytes>{Container(), Text("a"), Container(2), Text("b"), Text("c"), Container()}),
       {{28, c, 0}, {29 + c, c, 2}, {31 + 2 * c, c, 5}}},
      {{"Count65536Accepted"}, TableEndingInAContainer(65536), {{sixtyFiveK, c, 65535}}},
      {{"Count65537Refused"}, TableEndingInAContainer(65537), {}},
      {{"CountZero"}, WithCount(three, 0), {}},
      {{"FirstOffsetZero"}, TableOfThreeWith(4, 0), {}},
      {{"SecondOffsetZero"}, TableOfThreeWith(8, 0), {}},
      {{"FirstOffsetPastTheEnd"}, TableOfThreeWith(4, static_cast<std::uint32_t>(length + 1)), {}},
      {{"SecondOffsetPastTheEnd"}, TableOfThreeWith(8, static_cast<std::uint32_t>(length + 1)), {}},
      // An offset equal to the length passes the test: sub-file 0 then runs to the end, and
      // sub-file 1 would end before it begins.
      {{"SecondOffsetAtTheEnd"},
       TableOfThreeWith(8, static_cast<std::uint32_t>(length)),
       {{16, length - 16, 0}, {26 + c, c, 2}}},
      {{"WordAtEightTestedWithCountOne"}, Concat({Word(1), Word(12), Word(0), Container()}), {}},
      {{"CountOneWithNonZeroWordAtEight"}, Concat({Word(1), Word(12), Word(12), Container()}), {{12, c, 0}}},
      // The magic read as the second offset is far larger than the entry.
      {{"CountOneWithContainerAtEight"}, Concat({Word(1), Word(8), Container()}), {}},
      {{"ShorterThanTwelveBytes"}, Concat({Word(1), Word(8), Text("GT1")}), {}},
      // The offsets from the fourth on are read from the sub-files' bytes; the container's
      // magic read as an offset lies far past the end.
      {{"OffsetListPastTheEnd"}, WithCount(three, 0x10000), {{16, c, 0}}},
      // Ten offsets cannot fit in 28 bytes; sub-file 1 would end where the magic of the one
      // after it, read as an offset, points.
      {{"OffsetListCutByTheEnd"},
       Concat({Word(10), Word(12), Word(20), Text("GT1G0600"), Text("GT1G0600")}),
       {{12, 8, 0}}},
      // Sub-file 1 moved onto the container of sub-file 2, and sub-file 2 onto sub-file 0:
      // sub-file 1 ends before it begins, and as the unsigned difference its size would
      // run gigabytes past the entry.
      {{"NextOffsetBeforeThisOne"},
       WithWord(TableOfThreeWith(8, static_cast<std::uint32_t>(26 + c)), 12, 16),
       {{16, 10 + c, 0}, {16, length - 16, 2}}},
      {{"ThirdOffsetPastTheEnd"}, TableOfThreeWith(12, static_cast<std::uint32_t>(length + 1)), {{16, c, 0}}},
      {{"ThirdOffsetFarPastTheEnd"}, TableOfThreeWith(12, 0xFFFFFFF0), {{16, c, 0}}},
      {{"MagicCutByTheEnd"}, Concat({Word(2), Word(12), Word(20), Text("GT1G0600GT1G")}), {{12, 8, 0}}},
  };
}

INSTANTIATE_TEST_SUITE_P(Entries, ContainerScanTest, ::testing::ValuesIn(ScanCases()), testing::CaseName());

}  // namespace
}  // namespace ldporter
