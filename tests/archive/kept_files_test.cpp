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

// What is kept, beside three times the longest file still to come, stays within what a
// run holds at most for its longest file: 3 × 10 MiB + 48 MiB here.
TEST(KeptFilesTest, KeepsWhatFitsBesideTheFilesStillToCome) {
  struct Offered {
    const char* Name;
    std::uint64_t Data;
    bool Kept;
  };
  const Offered offers[] = {
      {"0.data", 40 * kM, true},   // 40 beside 3 × 10 to come: 70
      {"1.data", 10 * kM, true},   // 50 beside 3 × 1: 53
      {"2.data", 29 * kM, false},  // 79 beside nothing: over 78
      {"3.data", 28 * kM, true},   // 78
  };
  KeptFiles kept;
  kept.Expect({10 * kM, 10 * kM, 1 * kM, 0});
  std::uint64_t held = 0;
  for (std::size_t index = 0; index < std::size(offers); ++index) {
    const Offered& offer = offers[index];
    const std::wstring name(offer.Name, offer.Name + std::char_traits<char>::length(offer.Name));
    kept.Offer(index, name, platform::FileStamp{}, false, Prepared(offer.Data));
    EXPECT_EQ(kept.Holds(name), offer.Kept) << offer.Name;
    held += offer.Kept ? offer.Data : 0;
    EXPECT_EQ(kept.Held(), held) << offer.Name;
  }
  kept.Offer(4, L"4.data", platform::FileStamp{}, false, Prepared(kM));
  EXPECT_FALSE(kept.Holds(L"4.data")) << "past the files expected";

  // The run prepares 2.data again, beside what is kept for the places after it: the file
  // of the latest place goes.
  kept.MakeRoomFor(1 * kM);
  EXPECT_FALSE(kept.Holds(L"3.data"));
  EXPECT_TRUE(kept.Holds(L"1.data"));
  EXPECT_EQ(kept.Held(), 50 * kM);
  kept.MakeRoomFor(1 * kM);
  EXPECT_EQ(kept.Held(), 50 * kM) << "room enough";

  kept.Expect({kM, kM});
  EXPECT_EQ(kept.Held(), 0U) << "a new plan starts afresh";
  kept.Offer(0, L"0.data", std::nullopt, false, Prepared(kM));
  EXPECT_FALSE(kept.Holds(L"0.data")) << "without a stamp";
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
