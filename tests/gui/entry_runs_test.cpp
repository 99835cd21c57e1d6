// The window's export takes the selected rows as runs of consecutive entries, and counts
// its progress in the bytes the listing holds for them.
#include "gui/entry_runs.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ldporter::gui {
namespace {

using EntrySpan = std::pair<std::uint32_t, std::uint32_t>;  // begin, end

std::vector<EntrySpan> RunsOf(const std::vector<std::size_t>& rows) {
  std::vector<EntrySpan> runs;
  for (const EntryRange& range : ConsecutiveRuns(rows)) runs.emplace_back(range.Begin, range.End);
  return runs;
}

TEST(EntryRunsTest, SelectedRowsMakeRunsOfConsecutiveEntries) {
  const struct {
    const char* Name;
    std::vector<std::size_t> Rows;
    std::vector<EntrySpan> Runs;
  } cases[] = {
      {"nothing selected", {}, {}},
      {"one row", {7}, {{7, 8}}},
      {"one run", {3, 4, 5}, {{3, 6}}},
      {"runs apart", {0, 1, 4, 9, 10}, {{0, 2}, {4, 5}, {9, 11}}},
  };
  for (const auto& test : cases) EXPECT_EQ(RunsOf(test.Rows), test.Runs) << test.Name;
}

TEST(EntryRunsTest, StoredBytesCountOnlyTheRecordsTheListingHolds) {
  ListedArchive listing;
  listing.EntryCount = 10;  // a table cut short: the file holds three records
  for (std::uint32_t entry = 0; entry < 3; ++entry) {
    listing.Entries.push_back({entry, 0, 100u << entry, false, std::nullopt, 2048});
  }
  EXPECT_EQ(StoredBytes(listing, {1, 3}), 200u + 400u);
  EXPECT_EQ(StoredBytes(listing, {0, 10}), 700u);
  EXPECT_EQ(StoredBytes(listing, {3, 10}), 0u);
}

}  // namespace
}  // namespace ldporter::gui
