// Whole copies in a real temporary folder: the bytes, a file replaced, and the failures
// that leave the target as it was.
#include "common/whole_copy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

using testing::ReadFileBytes;
using testing::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

class WholeCopyTest : public ::testing::Test {
 protected:
  std::wstring PathOf(std::wstring_view name) const {
    return dir_.Path().wstring() + platform::kPathSeparator + std::wstring(name);
  }

  testing::TempDir dir_;
};

TEST_F(WholeCopyTest, CopiesTheBytesOverAFileThere) {
  Bytes large(9 << 20);  // more than two pieces of the copy
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::uint8_t>(i * 7 + i / 4096);
  WriteFileBytes(PathOf(L"from.data"), large);
  WriteFileBytes(PathOf(L"to.data"), Bytes{'o', 'l', 'd'});
  EXPECT_EQ(CopyWholeFile(PathOf(L"from.data"), PathOf(L"to.data")), CopyOutcome::kCopied);
  EXPECT_EQ(ReadFileBytes(PathOf(L"to.data")), large);
  EXPECT_FALSE(std::filesystem::exists(PathOf(L"to.data.partial")));
}

TEST_F(WholeCopyTest, FailuresLeaveTheTargetAsItWas) {
  WriteFileBytes(PathOf(L"to.data"), Bytes{'o', 'l', 'd'});
  EXPECT_EQ(CopyWholeFile(PathOf(L"missing.data"), PathOf(L"to.data")), CopyOutcome::kSourceUnreadable);
  EXPECT_EQ(ReadFileBytes(PathOf(L"to.data")), (Bytes{'o', 'l', 'd'}));
  WriteFileBytes(PathOf(L"from.data"), Bytes{'n', 'e', 'w'});
  EXPECT_EQ(CopyWholeFile(PathOf(L"from.data"), PathOf(L"no folder") + platform::kPathSeparator + L"to.data"),
            CopyOutcome::kTargetUnwritable);
}

}  // namespace
}  // namespace ldporter
