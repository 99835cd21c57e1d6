/*
 * Checks the reading of a texture container in its three steps: the fixed fields, the number of
 * table entries that lie inside, and the header an entry points to. Each step takes the result of
 * the one before, so the tests build a container, damage a field and read again. An entry's offset
 * counts from the start of the table, and positions must be computed wider than 32 bits. A value
 * that points outside gives an empty result or a smaller count, not a failure of the read.
 */
#include "texture/texture_container.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "support/case_name.h"
#include "support/texture_container_builder.h"

namespace ldporter {
namespace {

using testing::Bytes;

TEST(ReadTextureContainerTest, NeedsTheTwentyBytesThatHoldItsFields) {
  Bytes container(20, 0);
  StoreLe32(&container[12], 0x11223344);
  // The fields are returned as stored: neither the table offset nor the count is held against the
  // container's length here. That is left to ReachableTextureCount and ReadTextureHeader.
  StoreLe32(&container[16], 0xFFFFFFFF);
  const std::optional<TextureContainer> table = ReadTextureContainer(container);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->TableOffset, 0x11223344U);
  EXPECT_EQ(table->TextureCount, 0xFFFFFFFFU);
  EXPECT_FALSE(ReadTextureContainer(std::span(container).first(19)));
}

struct ReachableCase : testing::NamedCase<ReachableCase> {
  TextureContainer Table;
  std::size_t ContainerLength;
  std::uint32_t Expected;
};

class ReachableTextureCountTest : public ::testing::TestWithParam<ReachableCase> {};

TEST_P(ReachableTextureCountTest, CountsTheEntriesInside) {
  const ReachableCase& c = GetParam();
  EXPECT_EQ(ReachableTextureCount(c.Table, c.ContainerLength), c.Expected);
}

// The count is the smaller of the stored one and the whole four-byte entries behind the table's
// start. With the table at 32, length 43 leaves 11 bytes and so two entries, and 4035 leaves 4003
// bytes and so 1000. A table past the end must give 0 and not a wrapped difference.
const ReachableCase kReachableCases[] = {
    {{"WholeTableInside"}, {32, 3}, 44, 3},
    {{"LastEntryCut"}, {32, 3}, 43, 2},
    {{"HugeCountStopsAtTheEnd"}, {32, 0xFFFFFFFF}, 32 + 4 * 1000 + 3, 1000},
    {{"TableAtTheEnd"}, {32, 3}, 32, 0},
    {{"TablePastTheEnd"}, {0xFFFFFFFF, 3}, 64, 0},
    {{"NoTextures"}, {32, 0}, 64, 0},
};
INSTANTIATE_TEST_SUITE_P(Tables, ReachableTextureCountTest, ::testing::ValuesIn(kReachableCases), testing::CaseName());

class ReadTextureHeaderTest : public ::testing::Test {
 protected:
  // Two DXT1 textures, the second with a 12-byte extension block.
  ReadTextureHeaderTest() {
    // 88 bytes are the 64 + 16 + 8 of a 16×8 DXT1 chain. The second texture has format code 8, and
    // its payload only takes up room, as these tests read headers alone.
    builder_.Add(testing::MakeTexture(6, 4, 3, 3, Bytes(88, 0)))
        .Add(testing::MakeTexture(8, 1, 5, 2, Bytes(48, 0), 12));
    container_ = builder_.Build();
  }

  // The table is parsed anew on each call, so changes to container_ take effect. The container
  // must keep its first 20 bytes, since the optional is dereferenced unchecked.
  std::optional<TextureHeader> Read(std::uint32_t index) const {
    return ReadTextureHeader(container_, *ReadTextureContainer(container_), index);
  }

  // Stores an offset relative to the table, which the builder puts at 32 unless told otherwise.
  void SetOffsetEntry(std::uint32_t index, std::uint32_t value) { StoreLe32(&container_[32 + 4 * index], value); }

  testing::TextureContainerBuilder builder_;
  Bytes container_;
};

TEST_F(ReadTextureHeaderTest, ReadsTheFieldsWhereTheTablePoints) {
  const std::optional<TextureHeader> first = Read(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Position, builder_.HeaderPosition(0));
  EXPECT_EQ(first->LevelCount, 3);
  EXPECT_EQ(first->FormatCode, 6);
  EXPECT_EQ(first->Width(), 16U);
  EXPECT_EQ(first->Height(), 8U);
  EXPECT_EQ(first->ExtensionFlag, 0);
  EXPECT_EQ(first->PayloadStart(), builder_.HeaderPosition(0) + 8);

  const std::optional<TextureHeader> second = Read(1);
  ASSERT_TRUE(second);
  EXPECT_EQ(second->LevelCount, 2);
  EXPECT_EQ(second->FormatCode, 8);
  EXPECT_EQ(second->Width(), 2U);
  EXPECT_EQ(second->Height(), 32U);
  EXPECT_NE(second->ExtensionFlag, 0);
  EXPECT_EQ(second->ExtensionSize, 12U);
  // 20 is the eight-byte header plus the 12 bytes of extension; the stored extension size includes
  // its own size field.
  EXPECT_EQ(second->PayloadStart(), builder_.HeaderPosition(1) + 20);
}

TEST_F(ReadTextureHeaderTest, HeaderMustLieInsideTheContainer) {
  const auto length = static_cast<std::uint32_t>(container_.size());
  SetOffsetEntry(0, length - 32 - 8);  // the last 8 bytes: a whole header without extension
  EXPECT_TRUE(Read(0));
  SetOffsetEntry(0, length - 32 - 7);
  EXPECT_FALSE(Read(0));
  // 32 + 0xFFFFFFFF would be 31 in 32 bits, a position inside the container.
  SetOffsetEntry(0, 0xFFFFFFFF);
  EXPECT_FALSE(Read(0));
}

TEST(ReadTextureHeaderWrapTest, PositionIsNotTakenModuloFourGigabytes) {
  testing::TextureContainerBuilder builder;
  builder.TableOffset(64).Add(testing::MakeTexture(6, 0, 0, 1, Bytes(8, 0)));
  Bytes container = builder.Build();
  // A whole 1×1 DXT1 texture in the unread bytes at 24, and an offset entry that reaches
  // it only when TableOffset + entry is cut to 32 bits.
  const Bytes hidden = {0x10, 6, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0, 0xF8, 0, 0, 0, 0};
  std::copy(hidden.begin(), hidden.end(), container.begin() + 24);
  // The entry is 2^32 - 40. Added to the table offset of 64 it gives 2^32 + 24, which is outside,
  // while a 32-bit sum gives 24, where the hidden header lies.
  StoreLe32(&container[64], 0xFFFFFFFF - 64 + 1 + 24);
  const std::optional<TextureContainer> table = ReadTextureContainer(container);
  ASSERT_TRUE(table);
  EXPECT_FALSE(ReadTextureHeader(container, *table, 0));
}

TEST_F(ReadTextureHeaderTest, ExtensionSizeMustLieInsideTheContainer) {
  const auto length = static_cast<std::uint32_t>(container_.size());
  const std::size_t last = container_.size() - 8;
  container_[last + 1] = 6;
  // With the flag set, four more bytes are needed for the size, and the container ends right after
  // the header. Clearing the flag below makes the same position readable, so the flag alone
  // decides.
  container_[last + 7] = 1;  // an extension flag with no room for the size behind it
  SetOffsetEntry(0, length - 32 - 8);
  EXPECT_FALSE(Read(0));
  container_[last + 7] = 0;
  EXPECT_TRUE(Read(0));
}

}  // namespace
}  // namespace ldporter
