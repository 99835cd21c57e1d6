/*
 * Checks that WriteOnThreads puts a whole buffer into a file through a thread pool and reports
 * failure when the file cannot be written. Each test writes to a file in a temporary folder, lets
 * go of it, and reads it back to compare it with the pattern. Both run with one thread and with
 * four.
 */
#include "common/write_on_threads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/byte_buffer.h"
#include "common/thread_pool.h"
#include "support/temp_dir.h"

namespace ldporter {
namespace {

using platform::File;

std::vector<std::uint8_t> Pattern(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  // i * 7 alone repeats every 256 bytes, which would make all pieces of a whole MiB alike. The
  // slowly growing i / 4093 makes them differ, so pieces that changed places are noticed.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 4093);
  return bytes;
}

class WriteOnThreadsTest : public ::testing::TestWithParam<unsigned> {
 protected:
  std::wstring PathOf(const wchar_t* name) const { return dir_.Path().wstring() + platform::kPathSeparator + name; }

  testing::TempDir dir_;
};

// Pieces written at once by several threads land where they belong, the last short one
// included, and the file ends with them.
TEST_P(WriteOnThreadsTest, EveryByteLandsInItsPlace) {
  ThreadPool pool(GetParam());
  // Covers an empty file, a single byte, whole MiB, one byte more, and a long buffer with an odd
  // end.
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, 2 * kMiB, 2 * kMiB + 1, 9 * kMiB + 123}) {
    const std::vector<std::uint8_t> content = Pattern(size);
    {
      // Lives only in this inner block, so the file is let go of before it is read back.
      const std::optional<File> file = File::Open(PathOf(L"entry"), File::Mode::kCreateOrTruncate);
      ASSERT_TRUE(file);
      EXPECT_TRUE(WriteOnThreads(*file, content, pool)) << size;
    }
    EXPECT_EQ(testing::ReadFileBytes(dir_.Path() / "entry"), content) << size;
  }
}

TEST_P(WriteOnThreadsTest, AFileThatTakesNoWritesFails) {
  testing::WriteFileBytes(dir_.Path() / "archive", Pattern(100));
  ThreadPool pool(GetParam());
  {
    // Opened for reading, so the writes fail on the pool's threads and the failure has to come
    // back as the return value.
    const std::optional<File> file = File::Open(PathOf(L"archive"), File::Mode::kReadRandomAccess);
    ASSERT_TRUE(file);
    EXPECT_FALSE(WriteOnThreads(*file, Pattern(5 * kMiB), pool));
  }
  // The failed call must neither change nor lengthen the 100 bytes.
  EXPECT_EQ(testing::ReadFileBytes(dir_.Path() / "archive"), Pattern(100));
}

INSTANTIATE_TEST_SUITE_P(Threads, WriteOnThreadsTest, ::testing::Values(1U, 4U));

}  // namespace
}  // namespace ldporter
