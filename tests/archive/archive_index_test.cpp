// Reading header and table from real files in a temporary folder.
#include "archive/archive_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

const OpenedArchive* Opened(const ArchiveIndexRead& read) { return std::get_if<OpenedArchive>(&read); }

std::optional<IndexFailure> FailureOf(const ArchiveIndexRead& read) {
  if (const IndexFailure* failure = std::get_if<IndexFailure>(&read)) return *failure;
  return std::nullopt;
}

class ArchiveIndexTest : public ::testing::Test {
 protected:
  ArchiveIndexRead ReadBytes(const std::vector<std::uint8_t>& bytes) {
    testing::WriteFileBytes(dir_.Path() / "archive.bin", bytes);
    return ReadArchiveIndex((dir_.Path() / "archive.bin").wstring());
  }

  testing::TempDir dir_;
};

TEST_F(ArchiveIndexTest, ReadsHeaderAndTable) {
  testing::ArchiveBuilder builder;
  builder.Reserved(0x12345678).Plain(std::vector<std::uint8_t>(10, 1)).Compressed(std::vector<std::uint8_t>(100, 2));
  const ArchiveIndexRead read = ReadBytes(builder.Build());
  const OpenedArchive* index = Opened(read);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Header.EntryCount, 2U);
  EXPECT_EQ(index->Header.BlockSize, 2048U);
  EXPECT_EQ(index->Header.Reserved, 0x12345678U);
  const std::vector<testing::BuiltRecord> records = builder.Records();
  for (std::uint32_t entry = 0; entry < 2; ++entry) {
    const EntryRecord record = index->Table.At(entry);
    EXPECT_EQ(record.Offset, records[entry].Offset);
    EXPECT_EQ(record.StoredSize, records[entry].StoredSize);
    EXPECT_EQ(record.UnpackedSize, records[entry].UnpackedSize);
  }
}

TEST_F(ArchiveIndexTest, MissingBytesOfTheHeaderCountAsZero) {
  EXPECT_EQ(FailureOf(ReadBytes({})), IndexFailure::kBadMagic) << "an empty file has no magic";
  const ArchiveIndexRead read = ReadBytes({0x49, 0x2A, 0x10, 0x00, 0x05});
  const OpenedArchive* index = Opened(read);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Header.EntryCount, 5U);
  EXPECT_EQ(index->Header.BlockSize, 0U);
  EXPECT_EQ(index->Table.At(4), EntryRecord{});
}

TEST_F(ArchiveIndexTest, WrongMagicIsRefused) {
  EXPECT_EQ(FailureOf(ReadBytes({0x49, 0x2A, 0x10, 0x01, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0})),
            IndexFailure::kBadMagic);
}

TEST_F(ArchiveIndexTest, EmptyTable) {
  const ArchiveIndexRead read = ReadBytes(testing::ArchiveBuilder().Build());
  const OpenedArchive* index = Opened(read);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Table.EntryCount(), 0U);
}

TEST_F(ArchiveIndexTest, MissingFileIsRefused) {
  EXPECT_EQ(FailureOf(ReadArchiveIndex((dir_.Path() / "missing.bin").wstring())), IndexFailure::kOpenFailed);
}

}  // namespace
}  // namespace ldporter
