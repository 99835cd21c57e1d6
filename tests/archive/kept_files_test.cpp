#include "archive/kept_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "support/temp_dir.h"

namespace ldporter {
namespace {

constexpr std::uint64_t kM = kMiB;

PreparedFile Prepared(std::uint64_t length) {
  PreparedFile file;
  file.Data = std::move(*ZeroedBytes(length));
  file.StoredSize = static_cast<std::uint32_t>(length);
  return file;
}

// The plan prepares its files longest first, and keeps each that fits beside what is kept
// and what is yet to be prepared: by the plan, the next file of that order; by the run,
// each file not kept, beside the files kept for the places after it (counted as for the
// earliest such place and the longest such file). Within what a run holds at most for its
// longest file: 3 × 10 MiB + 48 MiB = 78 MiB here.
TEST(KeptFilesTest, KeepsWhatFitsBesideTheFilesStillToBePrepared) {
  struct Offered {
    std::size_t Place;
    std::uint64_t Data;
    bool Kept;
  };
  // The lengths of the files by their places in the run; none at place 8.
  const std::vector<std::uint64_t> lengths{1 * kM, 10 * kM, 10 * kM, 7 * kM, 7 * kM, 7 * kM, 7 * kM, 7 * kM, 0};
  const Offered offers[] = {
      {1, 50 * kM, false},  // 50 beside 3 × 10 to come: 80
      {2, 20 * kM, true},   // 20 beside 3 × 10 for place 1 in the run: 50
      {3, 7 * kM, true},    // 27 beside 3 × 10: 57
      {4, 7 * kM, true},    // 64
      {5, 7 * kM, true},    // 71
      {6, 7 * kM, true},    // 78
      {7, 7 * kM, false},   // in the run place 1 would have 48 + 7 after it, beside its 3 × 10: 85
      {0, 7 * kM, true},    // before every place not kept, so taken before them: 55
  };
  KeptFiles kept;
  kept.Expect(lengths);
  std::vector<std::size_t> order;
  for (const Offered& offer : offers) order.push_back(offer.Place);
  EXPECT_EQ(kept.PreparationOrder(), order) << "longest first; of equal lengths, the earlier place first";
  std::uint64_t held = 0;
  const auto nameOf = [](std::size_t place) { return std::to_wstring(place) + L".data"; };
  for (const Offered& offer : offers) {
    kept.Offer(offer.Place, nameOf(offer.Place), platform::FileStamp{}, false, Prepared(offer.Data));
    EXPECT_EQ(kept.Holds(nameOf(offer.Place)), offer.Kept) << offer.Place;
    held += offer.Kept ? offer.Data : 0;
    EXPECT_EQ(kept.Held(), held) << offer.Place;
  }
  kept.Offer(8, L"8.data", platform::FileStamp{}, false, Prepared(kM));
  EXPECT_FALSE(kept.Holds(L"8.data")) << "not in the order";

  // A file that has grown since the plan is prepared beside what is kept for the places
  // after it: the file of the latest place goes.
  kept.MakeRoomFor(10 * kM);
  EXPECT_FALSE(kept.Holds(L"6.data"));
  EXPECT_TRUE(kept.Holds(L"0.data"));
  EXPECT_EQ(kept.Held(), 48 * kM);
  kept.MakeRoomFor(10 * kM);
  EXPECT_EQ(kept.Held(), 48 * kM) << "room enough";

  kept.Expect({kM, kM});
  EXPECT_EQ(kept.Held(), 0U) << "a new plan starts afresh";
  kept.Offer(1, L"1.data", platform::FileStamp{}, false, Prepared(kM));
  EXPECT_FALSE(kept.Holds(L"1.data")) << "out of the order";
  kept.Offer(0, L"0.data", std::nullopt, false, Prepared(kM));
  EXPECT_FALSE(kept.Holds(L"0.data")) << "without a stamp";

  // The run, place by place, takes each kept file and finds room for each file not kept
  // without letting go of a kept one, and holds no more than it may.
  kept.Expect(lengths);
  for (const Offered& offer : offers) {
    kept.Offer(offer.Place, nameOf(offer.Place), platform::FileStamp{}, false, Prepared(offer.Data));
  }
  for (std::size_t place = 0; place < lengths.size(); ++place) {
    const std::wstring name = nameOf(place);
    if (kept.Holds(name)) {
      kept.Take(name, name, false);
      continue;
    }
    const std::uint64_t before = kept.Held();
    kept.MakeRoomFor(lengths[place]);
    EXPECT_EQ(kept.Held(), before) << place << ": nothing kept is let go";
    EXPECT_LE(before + 3 * lengths[place], PreparedAtMost(10 * kM)) << place;
  }
}

TEST(KeptFilesTest, GivesAFileOnlyWhileItIsAsThePlanReadIt) {
  const testing::TempDir dir;
  const std::filesystem::path path = dir.Path() / "0.data";
  testing::WriteFileBytes(path, std::vector<std::uint8_t>(100, 1));
  const std::optional<platform::FileStamp> stamp = platform::StampOf(path.wstring());
  ASSERT_TRUE(stamp);
  KeptFiles kept;
  const auto keep = [&] {
    kept.Expect({100});
    kept.Offer(0, L"0.data", *stamp, true, Prepared(2048));
    ASSERT_TRUE(kept.Holds(L"0.data"));
  };

  keep();
  EXPECT_FALSE(kept.Take(L"0.data", path.wstring(), false)) << "for an entry no longer compressed";
  EXPECT_FALSE(kept.Holds(L"0.data")) << "refused, it is dropped";
  EXPECT_EQ(kept.Held(), 0U);

  keep();
  EXPECT_FALSE(kept.Take(L"1.data", path.wstring(), true));
  const std::optional<PreparedFile> taken = kept.Take(L"0.data", path.wstring(), true);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->Data.size(), 2048U);
  EXPECT_EQ(kept.Held(), 0U);

  keep();
  std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(2));
  EXPECT_FALSE(kept.Take(L"0.data", path.wstring(), true)) << "written since the plan read it";
  EXPECT_EQ(kept.Held(), 0U);
}

}  // namespace
}  // namespace ldporter
