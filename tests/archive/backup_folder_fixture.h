// A fresh folder with one archive in it, for the backup operations; what the folder holds
// afterwards is what they left behind. And a record of their progress reports.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "archive/archive_backup.h"
#include "platform/platform.h"
#include "support/bytes.h"
#include "support/temp_dir.h"

namespace ldporter::testing {

inline const std::string kArchiveName = "LINKDATA_A_ENG.BIN";
inline const std::string kBackupName = kArchiveName + ".bak";
inline const std::string kChecksumName = kBackupName + ".sha256";

class BackupFolderTest : public ::testing::Test {
 protected:
  // Composed by hand: the standard library's wide form of a path depends on the locale.
  std::wstring ArchivePath() const { return dir_.Path().wstring() + platform::kPathSeparator + L"LINKDATA_A_ENG.BIN"; }
  std::filesystem::path PathOf(const std::string& name) const { return dir_.Path() / name; }

  Bytes Read(const std::string& name) const { return ReadFileBytes(PathOf(name)); }
  void Write(const std::string& name, const Bytes& bytes) const { WriteFileBytes(PathOf(name), bytes); }

  // Every name in the folder.
  std::set<std::string> Names() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempDir dir_;
};

// What a progress callback was told, in order.
struct ProgressReport {
  BackupStep Step;
  std::uint64_t Done;
  std::uint64_t Total;
};

class ProgressLog {
 public:
  // Records every report; asks to stop at the report numbered `stopAt` (from 0).
  BackupProgress Callback(std::size_t stopAt = SIZE_MAX) {
    return [this, stopAt](BackupStep step, std::uint64_t done, std::uint64_t total) {
      reports_.push_back({step, done, total});
      return reports_.size() - 1 != stopAt;
    };
  }

  const std::vector<ProgressReport>& Reports() const { return reports_; }

  // The reports of `step`, one after the other in the log: 0 first, then rising by at most
  // one piece of a few MiB, last `total`, and `total` in every one of them.
  void ExpectStep(BackupStep step, std::uint64_t total, std::uint64_t largestStep) const {
    std::vector<ProgressReport> ofStep;
    for (const ProgressReport& report : reports_) {
      if (report.Step == step) ofStep.push_back(report);
    }
    ASSERT_FALSE(ofStep.empty());
    EXPECT_EQ(ofStep.front().Done, 0U);
    EXPECT_EQ(ofStep.back().Done, total);
    for (std::size_t i = 0; i < ofStep.size(); ++i) {
      EXPECT_EQ(ofStep[i].Total, total) << i;
      if (i > 0) {
        EXPECT_GT(ofStep[i].Done, ofStep[i - 1].Done) << i;
        EXPECT_LE(ofStep[i].Done - ofStep[i - 1].Done, largestStep) << i;
      }
    }
  }

 private:
  std::vector<ProgressReport> reports_;
};

}  // namespace ldporter::testing
