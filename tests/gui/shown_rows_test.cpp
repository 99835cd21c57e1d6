// What the list shows: the filter box's text read as users type it, and the rows it keeps
// sorted by a column, ties in entry order, empty cells first.
#include "gui/shown_rows.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/row_filter.h"

namespace ldporter::gui {
namespace {

// Six entries: stored sizes 30, 10, 20, 10, 0, 20; entries 1 and 3 compressed, with
// plain sizes; entry 3 waits for import; entry 1 has two textures, entry 2 none counted.
ArchiveRows SixRows() {
  auto listing = std::make_shared<ListedArchive>();
  const std::uint32_t stored[] = {30, 10, 20, 10, 0, 20};
  for (std::uint32_t entry = 0; entry < 6; ++entry) {
    const bool compressed = entry == 1 || entry == 3;
    // Offsets fall as entries rise, from 12288 for entry 0 to 2048 for entry 5, so sorting by
    // offset can't be mistaken for entry order. Plain sizes fall too: 99 for entry 1 and 97 for
    // entry 3.
    listing->Entries.push_back({entry, 2048U * (6 - entry), stored[entry], compressed,
                                compressed ? std::optional<std::uint32_t>(100 - entry) : std::nullopt, 2048});
  }
  listing->EntryCount = 6;
  ArchiveRows rows(listing, std::nullopt);
  for (std::uint32_t entry = 0; entry < 6; ++entry) {
    // An uncounted entry differs from one counted with no textures: entry 2 has no census, while
    // 0, 3, 4 and 5 have one of zeros.
    if (entry != 2) rows.Notes(entry).Textures = TextureCensus{};
  }
  // Relies on the census the loop has just given entry 1. One texture of each of two kinds makes
  // its total two.
  rows.Notes(1).Textures->Dxt1 = 1;
  rows.Notes(1).Textures->Rgba32 = 1;
  rows.Notes(3).WaitsForImport = true;
  return rows;
}

// Filters and sorts in one Arrange, then reads the entries back row by row. The default filter has
// to keep every entry for the sorting test to see all six.
std::vector<std::uint32_t> Shown(const ArchiveRows& rows, const SortOrder& order, const RowFilter& filter = {}) {
  ShownRows shown;
  shown.Arrange(rows, order, [&](std::uint32_t entry) { return filter.Keeps(rows, entry); });
  std::vector<std::uint32_t> entries;
  for (std::size_t row = 0; row < shown.Count(); ++row) entries.push_back(shown.EntryAt(row));
  return entries;
}

using Entries = std::vector<std::uint32_t>;

// Ties stay in entry order in both directions, so descending is not ascending reversed: by stored
// size, entries 2 and 5, both 20, come as 2, 5 either way.
TEST(ShownRowsTest, SortsByEachColumnTiesInEntryOrder) {
  const ArchiveRows rows = SixRows();
  const struct {
    Column By;
    bool Ascending;
    Entries Expected;
  } cases[] = {
      {Column::kEntry, true, {0, 1, 2, 3, 4, 5}},       {Column::kEntry, false, {5, 4, 3, 2, 1, 0}},
      {Column::kOffset, true, {5, 4, 3, 2, 1, 0}},      {Column::kStoredSize, true, {4, 1, 3, 2, 5, 0}},
      {Column::kStoredSize, false, {0, 2, 5, 1, 3, 4}}, {Column::kCompressed, true, {0, 2, 4, 5, 1, 3}},
      {Column::kPlainSize, true, {0, 2, 4, 5, 3, 1}},  // no plain size first
      {Column::kTextures, false, {1, 0, 3, 4, 5, 2}},  // not counted last, going down
      {Column::kState, false, {3, 0, 1, 2, 4, 5}},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Shown(rows, {test.By, test.Ascending}), test.Expected)
        << "column " << static_cast<int>(test.By) << (test.Ascending ? " up" : " down");
  }
}

TEST(ShownRowsTest, SelectedRowsAreTheirEntriesInEntryOrder) {
  const ArchiveRows rows = SixRows();
  ShownRows shown;
  shown.Arrange(rows, {Column::kStoredSize, false}, [](std::uint32_t) { return true; });
  // Sorted by size going down, the rows hold 0, 2, 5, 1, 3, 4, so rows 0, 1 and 5 are entries 0, 2
  // and 4.
  EXPECT_EQ(shown.EntriesOf({0, 1, 5}), (std::vector<std::size_t>{0, 2, 4}));
}

// Numbers and ranges add up, while a phrase narrows them: "edited 0-2" keeps nothing, since the
// edited entry 3 lies outside the range. 4294967295 is the largest 32-bit number, so it is read as
// an entry though no row has it.
TEST(RowFilterTest, KeepsWhatTheTextNames) {
  const ArchiveRows rows = SixRows();
  const struct {
    const wchar_t* Text;
    Entries Expected;
  } cases[] = {
      {L"", {0, 1, 2, 3, 4, 5}},
      {L"  ", {0, 1, 2, 3, 4, 5}},
      {L"3", {3}},
      {L"1-3", {1, 2, 3}},
      {L"4, 0-1", {0, 1, 4}},
      {L"0，5 2", {0, 2, 5}},
      {L"with textures", {1}},
      {L"With Textures", {1}},
      {L"有贴图", {1}},
      {L"edited", {3}},
      {L"已编辑", {3}},
      {L"edited 0-2", {}},
      {L"with textures, 0-2", {1}},
      {L"4294967295", {}},
  };
  for (const auto& test : cases) {
    // A blank text gives a filter that keeps everything; only a text that can't be read gives no
    // value.
    const std::optional<RowFilter> filter = ParseRowFilter(test.Text);
    ASSERT_TRUE(filter.has_value()) << test.Text;
    EXPECT_EQ(Shown(rows, {}, *filter), test.Expected) << test.Text;
  }
}

// A range must have both ends, in rising order, and a phrase must be whole. 4294967296 is one past
// the largest 32-bit entry, and the twenty nines overflow 64 bits as well, so neither may wrap
// round to a real entry.
TEST(RowFilterTest, RefusesWhatIsNoFilter) {
  for (const wchar_t* text : {L"x", L"5-", L"-5", L"5-3", L"1-2-3", L"3x", L"with", L"texture", L"editedx",
                              L"4294967296", L"99999999999999999999"}) {
    EXPECT_FALSE(ParseRowFilter(text).has_value()) << text;
  }
}

}  // namespace
}  // namespace ldporter::gui
