// Batches bound how long Cancel waits: never more stored bytes than kBatchBytes unless a
// single entry is larger, never more entries than kBatchEntries, every entry in one.
#include "gui/entry_batches.h"

#include <gtest/gtest.h>

#include <vector>

namespace ldporter::gui {
namespace {

constexpr std::uint32_t kMiB = 1 << 20;

// EntryCount starts equal to the number of records; a test of a cut table raises it afterwards.
ListedArchive ListingOf(const std::vector<std::uint32_t>& storedSizes) {
  ListedArchive listing;
  listing.EntryCount = static_cast<std::uint32_t>(storedSizes.size());
  for (std::uint32_t entry = 0; entry < storedSizes.size(); ++entry) {
    listing.Entries.push_back({entry, 0, storedSizes[entry], false, std::nullopt, storedSizes[entry]});
  }
  return listing;
}

// The ends of the batches that cover [0, end).
std::vector<std::uint32_t> BatchEnds(const ListedArchive& listing, std::uint32_t end) {
  std::vector<std::uint32_t> ends;
  // Each batch begins where the last one ended, so the loop ends only if BatchEnd returns more
  // than `begin`, even for an entry larger than the limit. An `end` of 0 gives no batches.
  for (std::uint32_t begin = 0; begin < end; begin = ends.back()) ends.push_back(BatchEnd(listing, begin, end));
  return ends;
}

TEST(EntryBatchesTest, BatchesStopBeforeTheirBytesWouldPassTheLimit) {
  // The sizes are built around a limit of 128 MiB: 64 + 64 fills a batch exactly and the next byte
  // opens another, while 64 + (64 and a byte) splits after the first entry, whose successor then
  // still has room for the last.
  const struct {
    const char* Name;
    std::vector<std::uint32_t> Sizes;
    std::vector<std::uint32_t> Ends;
  } cases[] = {
      {"exactly the limit", {64 * kMiB, 64 * kMiB, 1}, {2, 3}},
      {"one byte over", {64 * kMiB, 64 * kMiB + 1, 1}, {1, 3}},
      {"a large entry alone", {1, 300 * kMiB, 1}, {1, 2, 3}},
      {"a large entry first", {300 * kMiB, 1, 1}, {1, 3}},
      {"small entries", {10, 20, 30}, {3}},
  };
  for (const auto& test : cases) {
    const ListedArchive listing = ListingOf(test.Sizes);
    EXPECT_EQ(BatchEnds(listing, listing.EntryCount), test.Ends) << test.Name;
  }
}

TEST(EntryBatchesTest, ManyEntriesMakeBatchesOfAtMostTheEntryLimit) {
  // Sizes of zero leave the entry count as the only thing that can end a batch.
  const ListedArchive listing = ListingOf(std::vector<std::uint32_t>(kBatchEntries + 5, 0));
  // The outer parentheses keep the macro from splitting its argument at the comma inside the
  // braces.
  EXPECT_EQ(BatchEnds(listing, listing.EntryCount), (std::vector<std::uint32_t>{kBatchEntries, kBatchEntries + 5}));
}

TEST(EntryBatchesTest, EntriesBeyondACutTableWeighNothing) {
  ListedArchive listing = ListingOf({100 * kMiB});
  // Entries 1 to 19 now have no record to read a size from, yet must still be covered: one batch
  // runs to 20.
  listing.EntryCount = 20;
  EXPECT_EQ(BatchEnds(listing, 20), (std::vector<std::uint32_t>{20}));
}

}  // namespace
}  // namespace ldporter::gui
