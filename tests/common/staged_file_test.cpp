// A staged file in a real temporary folder: made afresh whatever its temporary name holds,
// and given the permissions of the file it replaces.
#include "common/staged_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "support/temp_dir.h"

namespace ldporter {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

const Bytes kNew = {'n', 'e', 'w'};

class StagedFileTest : public ::testing::Test {
 protected:
  // Composed by hand: the standard library's wide form of a path depends on the locale.
  std::wstring PathOf(std::wstring_view name) const {
    return dir_.Path().wstring() + platform::kPathSeparator + std::wstring(name);
  }

  // Stages kNew for `name` and puts it in place.
  void WriteStaged(std::wstring_view name) const {
    std::optional<StagedFile> staged = StagedFile::Create(PathOf(name));
    ASSERT_TRUE(staged);
    ASSERT_TRUE(staged->File().WriteAt(0, kNew));
    ASSERT_TRUE(staged->Finish());
    ASSERT_TRUE(staged->Place());
  }

  // A symbolic link, where this system lets a test make one.
  bool MakeLink(const fs::path& target, const std::string& name) const {
    std::error_code error;
    fs::create_symlink(target, dir_.Path() / name, error);
    return !error;
  }

  testing::TempDir dir_;
};

// A longer file left behind by a run that was cut off leaves no bytes in the new one.
TEST_F(StagedFileTest, ALeftOverTemporaryFileIsMadeAnew) {
  WriteFileBytes(dir_.Path() / "entry.data.partial", Bytes(5000, 'x'));
  WriteStaged(L"entry.data");
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "entry.data"), kNew);
  EXPECT_FALSE(fs::exists(dir_.Path() / "entry.data.partial"));
}

// Whoever put a link at the temporary name, what it leads to is never written.
TEST_F(StagedFileTest, ALinkAtTheTemporaryNameIsNeverFollowed) {
  const Bytes victim(100, 'v');
  WriteFileBytes(dir_.Path() / "victim", victim);
  if (!MakeLink("victim", "entry.data.partial")) GTEST_SKIP() << "no symbolic links here";
  WriteStaged(L"entry.data");
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "victim"), victim);
  EXPECT_FALSE(fs::is_symlink(dir_.Path() / "entry.data"));
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "entry.data"), kNew);
}

// The same for a link to a file that is not there, which an exclusive create alone would
// refuse only on some systems.
TEST_F(StagedFileTest, ADanglingLinkAtTheTemporaryNameMakesNoFile) {
  if (!MakeLink("nowhere", "entry.data.partial")) GTEST_SKIP() << "no symbolic links here";
  WriteStaged(L"entry.data");
  EXPECT_FALSE(fs::exists(dir_.Path() / "nowhere"));
  EXPECT_EQ(ReadFileBytes(dir_.Path() / "entry.data"), kNew);
}

TEST_F(StagedFileTest, TheNewFileKeepsThePermissionsOfTheOneItReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files take their permissions from their folder";
#endif
  WriteFileBytes(dir_.Path() / "entry.data", Bytes(10, 'o'));
  const fs::perms kept = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
  fs::permissions(dir_.Path() / "entry.data", kept);
  WriteStaged(L"entry.data");
  EXPECT_EQ(fs::status(dir_.Path() / "entry.data").permissions(), kept);
}

}  // namespace
}  // namespace ldporter
