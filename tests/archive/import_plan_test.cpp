// ImportPlanner::Place over small tables: in place or at the end, the new record, and how
// much longer the archive grows, for sound slots and for every kind of damage a table can
// have (slots into the header or past the end, tables far past the end, shared slots).
#include "archive/import_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/case_name.h"

namespace ldporter {
namespace {

constexpr std::uint32_t kFarEntry = 4'000'000'000;  // its record lies 64 GB into the file

struct PlacedFile {
  std::uint32_t Entry = 0;
  std::uint32_t StoredSize = 0;  // the prepared data: this many bytes, padded to 2048
  Placement Where = Placement::kInPlace;
  std::uint64_t Position = 0;
  std::uint64_t Length = 0;
  std::int64_t Offset = 0;  // the new record's
};

struct PlaceCase : testing::NamedCase<PlaceCase> {
  std::uint32_t EntryCount;
  std::vector<EntryRecord> Records;  // the first ones, as the file holds them
  std::uint64_t ArchiveLength;
  std::vector<PlacedFile> Files;  // in the order the run takes them
  std::uint64_t Growth;
};

EntryTable TableOf(const PlaceCase& c) {
  std::vector<std::uint8_t> present;
  for (const EntryRecord& record : c.Records) {
    const auto bytes = SerializeEntryRecord(record);
    present.insert(present.end(), bytes.begin(), bytes.end());
  }
  return EntryTable(c.EntryCount, std::move(present));
}

PreparedFile Prepared(std::uint32_t storedSize) {
  PreparedFile file;
  file.Data = *ZeroedBytes(RoundUpToBlock(storedSize));
  file.StoredSize = storedSize;
  return file;
}

class ImportPlannerTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ImportPlannerTest, PlacesEachFileAndTellsTheGrowth) {
  const PlaceCase& c = GetParam();
  const EntryTable table = TableOf(c);
  ImportPlanner planner(table, c.ArchiveLength);
  for (std::size_t i = 0; i < c.Files.size(); ++i) {
    const PlacedFile& file = c.Files[i];
    const FilePlacement placement = planner.Place(file.Entry, Prepared(file.StoredSize));
    EXPECT_EQ(placement.Where, file.Where) << "file " << i;
    if (file.Where == Placement::kTooFarPastTheEnd) continue;
    EXPECT_EQ(placement.Position, file.Position) << "file " << i;
    EXPECT_EQ(placement.Length, file.Length) << "file " << i;
    EXPECT_EQ(placement.Record, (EntryRecord{file.Offset, file.StoredSize, 0})) << "file " << i;
  }
  EXPECT_EQ(planner.Growth(), c.Growth);
}

constexpr Placement kInPlace = Placement::kInPlace;
constexpr Placement kAppended = Placement::kAppended;
constexpr Placement kRefused = Placement::kTooFarPastTheEnd;

// Entry 0's slot is [2048, 4096) in an archive of 4096 bytes, the table ending at 32.
const std::vector<EntryRecord> kOneSlot = {{1, 100, 0}, {1, 0, 0}};

INSTANTIATE_TEST_SUITE_P(
    Slots, ImportPlannerTest,
    ::testing::Values(
        PlaceCase{{"FitsItsSlot"}, 2, kOneSlot, 4096, {{0, 2048, kInPlace, 2048, 2048, 1}}, 0},
        PlaceCase{{"OneByteOverIsAppended"}, 2, kOneSlot, 4096, {{0, 2049, kAppended, 4096, 4096, 2}}, 4096},
        PlaceCase{{"EmptySlotTakesAnEmptyFileInPlace"}, 2, kOneSlot, 4096, {{1, 0, kInPlace, 2048, 0, 1}}, 0},
        PlaceCase{{"EmptySlotAppendsAnyData"}, 2, kOneSlot, 4096, {{1, 1, kAppended, 4096, 2048, 2}}, 2048},
        PlaceCase{{"OffsetIntoTheHeader"}, 1, {{0, 100, 0}}, 4096, {{0, 100, kAppended, 4096, 2048, 2}}, 2048},
        // 200 records: the table ends at 3216, over the slot at 2048.
        PlaceCase{{"OffsetIntoTheTable"}, 200, {{1, 100, 0}}, 8192, {{0, 100, kAppended, 8192, 2048, 4}}, 2048},
        PlaceCase{{"OffsetPastTheEnd"}, 1, {{10, 100, 0}}, 4096, {{0, 100, kAppended, 4096, 2048, 2}}, 2048},
        PlaceCase{{"TableFarPastTheEndRefusesAnAppend"}, 0xFFFFFFFF, {{0, 0, 0}}, 2048, {{0, 10, kRefused}}, 0},
        PlaceCase{{"TableFarPastTheEndRefusesARecordThere"}, 0xFFFFFFFF, {}, 2048, {{kFarEntry, 0, kRefused}}, 0},
        // Both records name [2048, 3248): each file goes to the end.
        PlaceCase{{"SharedSlot"},
                  2,
                  {{1, 1200, 0}, {1, 1200, 0}},
                  4096,
                  {{0, 17, kAppended, 4096, 2048, 2}, {1, 7, kAppended, 6144, 2048, 3}},
                  4096},
        // Entry 0's data [2048, 7048) holds entry 1's block 2, and entry 1's slot lies in it.
        PlaceCase{{"OverlappingSlots"},
                  2,
                  {{1, 5000, 0}, {2, 100, 0}},
                  8192,
                  {{1, 50, kAppended, 8192, 2048, 4}, {0, 50, kAppended, 10240, 2048, 5}},
                  4096},
        // Records that share an empty slot share no data.
        PlaceCase{{"EmptyRecordsShareNothing"},
                  3,
                  {{1, 100, 0}, {1, 0, 0}, {1, 0, 0}},
                  4096,
                  {{0, 60, kInPlace, 2048, 60, 1}, {1, 0, kInPlace, 2048, 0, 1}},
                  0},
        // The second file for entry 0 finds the slot written by the first.
        PlaceCase{{"SlotWrittenEarlierInTheRun"},
                  1,
                  {{1, 100, 0}},
                  4096,
                  {{0, 50, kInPlace, 2048, 50, 1}, {0, 40, kAppended, 4096, 2048, 2}},
                  2048},
        // An archive of 4100 bytes is padded to 6144 before the first append.
        PlaceCase{{"SeveralAppendsAndTheirGrowth"},
                  2,
                  {{1, 100, 0}, {2, 100, 0}},
                  4100,
                  {{0, 3000, kAppended, 6144, 4096, 3}, {1, 2100, kAppended, 10240, 4096, 5}},
                  14336 - 4100},
        // The last slot [2048, 4096) reaches past the end of a 2148-byte archive.
        PlaceCase{{"InPlacePastTheEnd"}, 1, {{1, 2048, 0}}, 2148, {{0, 2000, kInPlace, 2048, 2000, 1}}, 4048 - 2148},
        // A slot wholly past the end of an 80-byte archive: an empty file is appended, and
        // the archive padded to a block for it.
        PlaceCase{{"EmptyAppendPadsTheArchive"}, 1, {{5, 100, 0}}, 80, {{0, 0, kAppended, 2048, 0, 1}}, 2048 - 80},
        // 2048 bytes hold the first 127 records of 1000; entry 500's record lies at 8016.
        PlaceCase{
            {"RecordPastTheEndOfACutTable"}, 1000, {{0, 0, 0}}, 2048, {{500, 0, kInPlace, 0, 0, 0}}, 8032 - 2048}),
    testing::CaseName());

}  // namespace
}  // namespace ldporter
