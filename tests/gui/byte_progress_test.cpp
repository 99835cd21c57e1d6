// A backup's or a restore's steps counted as one run of bytes: each byte once, in order,
// whatever the pieces the steps report.
#include "gui/byte_progress.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ldporter::gui {
namespace {

struct Told {
  BackupStep Step;
  std::uint64_t Done;
};

// Adds up what the readings count; every reading's total must be the one expected.
std::uint64_t CountAll(ByteProgress progress, const std::vector<Told>& told, std::uint64_t total,
                       std::uint64_t expectedTotal) {
  std::uint64_t counted = 0;
  for (const Told& step : told) {
    const ByteProgress::Reading reading = progress.Advance(step.Step, step.Done, total);
    EXPECT_EQ(reading.Total, expectedTotal);
    counted += reading.Added;
    EXPECT_LE(counted, expectedTotal);
  }
  return counted;
}

TEST(ByteProgressTest, ARestoreCountsItsCheckThenItsCopy) {
  const std::vector<Told> told = {{BackupStep::kCheck, 0}, {BackupStep::kCheck, 40}, {BackupStep::kCheck, 100},
                                  {BackupStep::kCopy, 0},  {BackupStep::kCopy, 60},  {BackupStep::kCopy, 100}};
  EXPECT_EQ(CountAll(ByteProgress(2), told, 100, 200), 200U);
}

TEST(ByteProgressTest, ABackupCountsItsCopyOnce) {
  const std::vector<Told> told = {
      {BackupStep::kCopy, 0}, {BackupStep::kCopy, 30}, {BackupStep::kCopy, 30}, {BackupStep::kCopy, 100}};
  EXPECT_EQ(CountAll(ByteProgress(1), told, 100, 100), 100U);
}

}  // namespace
}  // namespace ldporter::gui
