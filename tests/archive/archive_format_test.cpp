/*
 * Pins the archive's on-disk layout without touching a file: a 16-byte header, 16-byte entry
 * records in little-endian order, and the arithmetic that turns record fields into positions and
 * slot sizes. The table tests then hand EntryTable byte vectors made by the record serializer,
 * shorter than the entry count calls for, and check that At fills the lack with zeros.
 */
#include "archive/archive_format.h"

#include <gtest/gtest.h>

#include <vector>

namespace ldporter {
namespace {

TEST(ArchiveFormatTest, RecordsAreLittleEndianFieldsWithoutPadding) {
  const EntryRecord record{0x0102030405060708, 0x11223344, 0xA0B0C0D0};
  const std::array<std::uint8_t, 16> bytes = {0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,
                                              0x44, 0x33, 0x22, 0x11, 0xD0, 0xC0, 0xB0, 0xA0};
  EXPECT_EQ(SerializeEntryRecord(record), bytes);
  EXPECT_EQ(ParseEntryRecord(bytes), record);
}

TEST(ArchiveFormatTest, HeaderFields) {
  const std::array<std::uint8_t, 16> bytes = {0x49, 0x2A, 0x10, 0x00, 3, 0, 0, 0, 0, 8, 0, 0, 0xEF, 0xBE, 0xAD, 0xDE};
  const ArchiveHeader header = ParseArchiveHeader(bytes);
  EXPECT_EQ(header.Magic, kArchiveMagic);
  EXPECT_EQ(header.EntryCount, 3U);
  EXPECT_EQ(header.BlockSize, 2048U);
  EXPECT_EQ(header.Reserved, 0xDEADBEEFU);
}

TEST(ArchiveFormatTest, SlotSizeRoundsUpToWholeBlocks) {
  // 5000 bytes need three blocks of 2048, hence 6144. The last size rounds up to 2^32, which a
  // 32-bit result would turn into 0.
  const std::pair<std::uint32_t, std::uint64_t> cases[] = {
      {0, 0}, {1, 2048}, {2048, 2048}, {2049, 4096}, {5000, 6144}, {6144, 6144}, {0xFFFFFFFF, 0x100000000}};
  for (const auto& [storedSize, slot] : cases) EXPECT_EQ(SlotSize({0, storedSize, 0}), slot) << storedSize;
}

TEST(ArchiveFormatTest, Positions) {
  EXPECT_EQ(RecordPosition(0), 16U);
  // The records follow the 16-byte header: 16 + 7 * 16 = 128.
  EXPECT_EQ(RecordPosition(7), 128U);
  EXPECT_EQ(RecordPosition(0xFFFFFFFF), 16U + 16U * 0xFFFFFFFFULL);
  EXPECT_EQ(DataPosition({3, 0, 0}, 2048), 6144U);
  EXPECT_EQ(DataPosition({3, 0, 0}, 0), 0U);
  // The product keeps its low 64 bits, as the archive's readers always computed it.
  EXPECT_EQ(DataPosition({-1, 0, 0}, 2048), ~std::uint64_t{0} - 2047);
}

TEST(EntryTableTest, RecordsTheFileLacksReadAsZero) {
  const std::array<std::uint8_t, 16> full = SerializeEntryRecord({5, 100, 200});
  std::vector<std::uint8_t> bytes(full.begin(), full.end());
  bytes.insert(bytes.end(), full.begin(), full.end());
  // The table cut at every length: complete records stay, a cut one keeps its leading bytes.
  for (std::size_t length = 0; length <= bytes.size(); ++length) {
    const EntryTable table(
        3, std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length)));
    EXPECT_EQ(table.EntryCount(), 3U);
    for (std::uint32_t entry = 0; entry < 3; ++entry) {
      std::array<std::uint8_t, 16> expected{};
      for (std::size_t i = 0; i < 16; ++i) {
        const std::size_t at = std::size_t{entry} * 16 + i;
        // With length 20, entry 1 keeps bytes 16 to 19, the low half of its offset, so it reads as
        // offset 5 with both sizes 0.
        if (at < length && at < bytes.size()) expected[i] = bytes[at];
      }
      EXPECT_EQ(table.At(entry), ParseEntryRecord(expected)) << "length " << length << " entry " << entry;
    }
  }
}

TEST(EntryTableTest, AHugeCountCostsOnlyWhatTheFileHas) {
  const std::array<std::uint8_t, 16> record = SerializeEntryRecord({1, 2, 3});
  // At 16 bytes an entry this count would call for almost 64 GiB, so the table has to answer from
  // the one record it was given.
  const EntryTable table(0xFFFFFFFF, std::vector<std::uint8_t>(record.begin(), record.end()));
  EXPECT_EQ(table.EntryCount(), 0xFFFFFFFFU);
  EXPECT_EQ(table.At(0), (EntryRecord{1, 2, 3}));
  EXPECT_EQ(table.At(0xFFFFFFFE), EntryRecord{});
}

}  // namespace
}  // namespace ldporter
