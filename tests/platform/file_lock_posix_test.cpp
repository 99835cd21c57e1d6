// flock of the real file system: the lock belongs to the open file, so another open file
// of the same archive (import opens and closes several) is kept out by it, and closing
// one never drops it, as it would a fcntl record lock.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

#include "platform/file_lock.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace ldporter::platform {
namespace {

using Kind = FileLock::Kind;

class FileLockTest : public ::testing::Test {
 protected:
  FileLockTest() { std::ofstream(dir_.Path() / "archive.bin") << "archive"; }

  std::wstring ArchivePath() const { return (dir_.Path() / "archive.bin").wstring(); }

  std::variant<FileLock, FileLock::Refusal> Take(Kind kind) const { return FileLock::Take(ArchivePath(), kind); }

  static bool Refused(const std::variant<FileLock, FileLock::Refusal>& taken) {
    return std::holds_alternative<FileLock::Refusal>(taken) &&
           std::get<FileLock::Refusal>(taken) == FileLock::Refusal::kInUse;
  }

  testing::TempDir dir_;
};

TEST_F(FileLockTest, ExclusiveKeepsEveryOtherLockOutUntilItGoes) {
  {
    const auto held = Take(Kind::kExclusive);
    ASSERT_TRUE(std::holds_alternative<FileLock>(held));
    // The archive opened and closed again beside the lock, as import reads its table.
    ASSERT_TRUE(File::Open(ArchivePath(), File::Mode::kReadRandomAccess).has_value());
    EXPECT_TRUE(Refused(Take(Kind::kShared)));
    EXPECT_TRUE(Refused(Take(Kind::kExclusive)));
  }
  EXPECT_TRUE(std::holds_alternative<FileLock>(Take(Kind::kExclusive)));
}

TEST_F(FileLockTest, SharedLetsReadersInAndKeepsWritersOut) {
  const auto first = Take(Kind::kShared);
  ASSERT_TRUE(std::holds_alternative<FileLock>(first));
  EXPECT_TRUE(std::holds_alternative<FileLock>(Take(Kind::kShared)));
  EXPECT_TRUE(Refused(Take(Kind::kExclusive)));
}

TEST_F(FileLockTest, AMissingFileIsNotOpened) {
  const auto taken = FileLock::Take((dir_.Path() / "missing.bin").wstring(), Kind::kShared);
  ASSERT_TRUE(std::holds_alternative<FileLock::Refusal>(taken));
  EXPECT_EQ(std::get<FileLock::Refusal>(taken), FileLock::Refusal::kNotOpened);
}

}  // namespace
}  // namespace ldporter::platform
