// VerifyEntries on archives in a temporary folder: every entry of the range heard of once,
// in order, with its fault, across more entries than the decode window holds at once.
#include "archive/archive_verify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <variant>
#include <vector>

#include "support/archive_builder.h"
#include "support/archive_edit.h"
#include "support/sample_content.h"
#include "support/temp_dir.h"
#include "support/texture_container_builder.h"

namespace ldporter {
namespace {

using testing::ArchiveBuilder;
using testing::Bytes;
using testing::ChunkedEntryBuilder;

class RecordingReporter final : public VerifyReporter {
 public:
  void RangeClamped(const EntryRange& range) override { Ranges.push_back(range); }
  void EntryChecked(const CheckedEntry& entry) override { Checked.push_back(entry); }
  bool StopRequested() override { return Checked.size() >= StopAfter; }

  std::vector<EntryRange> Ranges;
  std::vector<CheckedEntry> Checked;
  std::size_t StopAfter = SIZE_MAX;  // entries heard of before the run is asked to stop
};

class VerifyEntriesTest : public ::testing::Test {
 protected:
  VerifyEnding Verify(const Bytes& archive, const VerifyRequest& request) {
    testing::WriteFileBytes(dir_.Path() / "archive.bin", archive);
    ArchiveIndexRead read = ReadArchiveIndex((dir_.Path() / "archive.bin").wstring());
    const OpenedArchive* opened = std::get_if<OpenedArchive>(&read);
    EXPECT_TRUE(opened);
    if (opened == nullptr) return {};
    return VerifyEntries(*opened, request, reporter_);
  }

  testing::TempDir dir_;
  RecordingReporter reporter_;
};

constexpr std::uint32_t kAll = 0xFFFFFFFF;

TEST_F(VerifyEntriesTest, GoesOnPastEveryDamagedEntryInOrder) {
  // 600 entries, more than any window holds: every 7th has a bad record, every 11th a
  // length mismatch, every 13th its data past the end of the file.
  ArchiveBuilder builder;
  std::vector<EntryFault> expected;
  for (std::uint32_t entry = 0; entry < 600; ++entry) {
    if (entry % 13 == 5) {
      builder.Record({1 << 20, 100, 0});
      expected.push_back(EntryFault::kPastEnd);
    } else if (entry % 11 == 3) {
      builder.Stored(ChunkedEntryBuilder().Zlib(testing::TextContent(300, entry)).PlainSize(299).Build(), 299);
      expected.push_back(EntryFault::kLengthMismatch);
    } else if (entry % 7 == 1) {
      builder.Stored(ChunkedEntryBuilder().Stored(Bytes{0x78, 1, 2}).Build(), 3);
      expected.push_back(EntryFault::kBadRecord);
    } else {
      builder.Compressed(testing::TextContent(5000 + entry, entry));
      expected.push_back(EntryFault::kNone);
    }
  }
  EXPECT_EQ(Verify(builder.Build(), {0, kAll, false}).Why, VerifyEnding::Reason::kFinished);
  ASSERT_EQ(reporter_.Ranges.size(), 1U);
  EXPECT_EQ(reporter_.Ranges[0].Begin, 0U);
  EXPECT_EQ(reporter_.Ranges[0].End, 600U);
  ASSERT_EQ(reporter_.Checked.size(), expected.size());
  for (std::uint32_t entry = 0; entry < expected.size(); ++entry) {
    EXPECT_EQ(reporter_.Checked[entry].Entry, entry);
    EXPECT_EQ(reporter_.Checked[entry].Fault, expected[entry]) << "entry " << entry;
  }
}

TEST_F(VerifyEntriesTest, AStopAskedForEndsTheRunBeforeTheNextEntry) {
  // More entries than the decode window holds, so that some are decoded ahead when it stops.
  ArchiveBuilder builder;
  for (std::uint32_t entry = 0; entry < 300; ++entry) builder.Compressed(testing::TextContent(4000, entry));
  const Bytes archive = builder.Build();
  for (const std::size_t stopAfter : {std::size_t{0}, std::size_t{1}, std::size_t{150}, std::size_t{299}}) {
    reporter_ = {};
    reporter_.StopAfter = stopAfter;
    const VerifyEnding ending = Verify(archive, {0, kAll, false});
    EXPECT_EQ(ending.Why, VerifyEnding::Reason::kStopped) << stopAfter;
    EXPECT_EQ(ending.Entry, stopAfter);
    ASSERT_EQ(reporter_.Checked.size(), stopAfter);
    if (stopAfter > 0) {
      EXPECT_EQ(reporter_.Checked.back().Entry, stopAfter - 1);
    }
  }
  reporter_ = {};
  reporter_.StopAfter = 300;  // asked only once every entry is checked: it finished
  EXPECT_EQ(Verify(archive, {0, kAll, false}).Why, VerifyEnding::Reason::kFinished);
}

TEST_F(VerifyEntriesTest, DataPastTheEndIsToldEvenWhereWhatTheFileHoldsDecodes) {
  ArchiveBuilder builder;
  builder.Compressed(testing::TextContent(100, 0)).Plain(testing::TextContent(100, 1));
  testing::ArchiveEdit edit(builder.Build());
  const testing::BuiltRecord compressed = testing::ReadRecord(edit.Result(), 0);
  const testing::BuiltRecord plain = testing::ReadRecord(edit.Result(), 1);
  // The file ends 2048 bytes behind each entry's data, which the sizes now claim more of.
  edit.SetRecord(0, {compressed.Offset, 5000, compressed.UnpackedSize});
  edit.SetRecord(1, {plain.Offset, 2049, 0});
  EXPECT_EQ(Verify(edit.Result(), {0, kAll, false}).Why, VerifyEnding::Reason::kFinished);
  ASSERT_EQ(reporter_.Checked.size(), 2U);
  EXPECT_EQ(reporter_.Checked[0].Fault, EntryFault::kPastEnd);
  EXPECT_EQ(reporter_.Checked[1].Fault, EntryFault::kPastEnd);
}

TEST_F(VerifyEntriesTest, EntriesWithoutARecordInTheFileAreCheckedUnheardOf) {
  ArchiveBuilder builder;
  builder.EntryCount(0xFFFFFFFF).Plain({});
  Bytes archive = builder.Build();
  archive.resize(2048);  // the records of the first 127 entries
  EXPECT_EQ(Verify(archive, {100, kAll, false}).Why, VerifyEnding::Reason::kFinished);
  ASSERT_EQ(reporter_.Ranges.size(), 1U);
  EXPECT_EQ(reporter_.Ranges[0].Begin, 100U);
  EXPECT_EQ(reporter_.Ranges[0].End, 0xFFFFFFFFU);
  ASSERT_EQ(reporter_.Checked.size(), 27U);
  EXPECT_EQ(reporter_.Checked.front().Entry, 100U);
  EXPECT_EQ(reporter_.Checked.back().Entry, 126U);
}

TEST_F(VerifyEntriesTest, TexturesOfCompressedEntriesOnlyAndOnlyWhenAsked) {
  const Bytes container = testing::TextureContainerBuilder()
                              .Add(testing::MakeTexture(6, 2, 2, 1, testing::SolidDxt1Block(testing::kRgb565Red)))
                              .Build();
  ArchiveBuilder builder;
  builder.Compressed(container).Plain(container);
  const Bytes archive = builder.Build();
  Verify(archive, {0, kAll, true});
  ASSERT_EQ(reporter_.Checked.size(), 2U);
  EXPECT_EQ(reporter_.Checked[0].Textures.Dxt1, 1U);
  EXPECT_EQ(reporter_.Checked[1].Textures, TextureCensus{});
  reporter_.Checked.clear();
  Verify(archive, {0, kAll, false});
  ASSERT_EQ(reporter_.Checked.size(), 2U);
  EXPECT_EQ(reporter_.Checked[0].Textures, TextureCensus{});
}

}  // namespace
}  // namespace ldporter
