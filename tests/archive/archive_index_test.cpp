// Reading header and table from real files in a temporary folder.
#include "archive/archive_index.h"

#include <gtest/gtest.h>

#include <optional>
#include <variant>

#include "support/archive_builder.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

// Null when the read failed. The pointer leads into `read`, so callers keep the result in a named
// variable for as long as they use it.
const OpenedArchive* Opened(const ArchiveIndexRead& read) { return std::get_if<OpenedArchive>(&read); }

// Returns a copy, so a temporary read may be passed straight in. An archive that opened gives
// nullopt, which equals no failure and so fails the comparison.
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
  // Five bytes hold the magic and the lowest byte of the entry count: the count reads as 5, and
  // the block size, wholly absent, as 0.
  const ArchiveIndexRead read = ReadBytes({0x49, 0x2A, 0x10, 0x00, 0x05});
  const OpenedArchive* index = Opened(read);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Header.EntryCount, 5U);
  EXPECT_EQ(index->Header.BlockSize, 0U);
  EXPECT_EQ(index->Table.At(4), EntryRecord{});
}

TEST_F(ArchiveIndexTest, WrongMagicIsRefused) {
  // Only the fourth byte differs from the good magic, so a comparison of fewer than four bytes
  // would let this header through.
  EXPECT_EQ(FailureOf(ReadBytes({0x49, 0x2A, 0x10, 0x01, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0})),
            IndexFailure::kBadMagic);
}

TEST_F(ArchiveIndexTest, EmptyTable) {
  const ArchiveIndexRead read = ReadBytes(testing::ArchiveBuilder().Build());
  const OpenedArchive* index = Opened(read);
  ASSERT_TRUE(index);
  EXPECT_EQ(index->Table.EntryCount(), 0U);
}

// Entry 0's 100 bytes at 2048, entry 1 a record at block 3 (6144), entry 2 at block 1 << 62,
// whose position wraps to 0.
TEST_F(ArchiveIndexTest, StoredInFileIsWhatTheFileHoldsOfTheData) {
  testing::ArchiveBuilder builder;
  // 2^62 * 2048 is 2^73, whose low 64 bits are all 0. Entry 2's ten bytes are therefore the first
  // ten of the file, present at every cut.
  builder.Plain(std::vector<std::uint8_t>(100, 7)).Record({3, 5000, 0}).Record({std::int64_t{1} << 62, 10, 0});
  struct Cut {
    std::size_t FileSize;
    std::uint64_t Expected[3];
  };
  // At 8192 bytes entry 1 has 8192 - 6144 = 2048 of its 5000; at 2100 entry 0 has 52 of its 100.
  // In the 2048-byte file entry 0 starts exactly at the end and entry 1 beyond it, where the
  // difference must give 0 and not wrap.
  for (const Cut& cut : {Cut{8192, {100, 2048, 10}}, Cut{2100, {52, 0, 10}}, Cut{2048, {0, 0, 10}}}) {
    std::vector<std::uint8_t> bytes = builder.Build();
    // Cuts the archive or pads it with zeros to the exact size. Header and three records take 64
    // bytes, so even the shortest file keeps its whole table.
    bytes.resize(cut.FileSize);
    const ArchiveIndexRead read = ReadBytes(bytes);
    const OpenedArchive* index = Opened(read);
    ASSERT_TRUE(index);
    for (std::uint32_t entry = 0; entry < 3; ++entry) {
      EXPECT_EQ(StoredInFile(*index, index->Table.At(entry)), cut.Expected[entry])
          << "entry " << entry << " of " << cut.FileSize << " bytes";
    }
  }
}

TEST_F(ArchiveIndexTest, MissingFileIsRefused) {
  // A file that cannot be opened is told apart from an empty one, which opens and fails on its
  // magic.
  EXPECT_EQ(FailureOf(ReadArchiveIndex((dir_.Path() / "missing.bin").wstring())), IndexFailure::kOpenFailed);
}

}  // namespace
}  // namespace ldporter
