#include "common/byte_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "common/thread_pool.h"

namespace ldporter {
namespace {

// More than one block can hold is memory that cannot be had, not an exception that the
// callers, on the pool too, do not expect. (On a 32-bit build that is any size above 2 GiB.)
TEST(ZeroedOnThreadsTest, SizeBeyondOneBlockIsMemoryThatCannotBeHad) {
  ThreadPool pool(2);
  EXPECT_FALSE(ZeroedOnThreads(std::numeric_limits<std::uint64_t>::max(), pool));
  EXPECT_FALSE(ZeroedOnThreads(std::uint64_t{ByteBuffer().max_size()} + 1, pool));
  EXPECT_FALSE(ZeroedBytes(std::uint64_t{std::vector<std::uint8_t>().max_size()} + 1));
}

// Large blocks are used again once given back, with what was in them: a zeroed buffer
// must be zero all the same.
TEST(ZeroedOnThreadsTest, BytesAreZeroInMemoryUsedBefore) {
  ThreadPool pool(2);
  constexpr std::size_t kSize = 5 * kMiB + 3;
  for (int round = 0; round < 3; ++round) {
    std::optional<ByteBuffer> used = UnsetBytes(kSize);
    ASSERT_TRUE(used);
    std::fill(used->begin(), used->end(), std::uint8_t{0xA5});
    used.reset();
    const std::optional<ByteBuffer> zeroed = ZeroedOnThreads(kSize, pool);
    ASSERT_TRUE(zeroed);
    ASSERT_EQ(zeroed->size(), kSize);
    EXPECT_EQ(std::count(zeroed->begin(), zeroed->end(), 0), static_cast<std::ptrdiff_t>(kSize));
  }
}

// A buffer that grows past the size of a large block keeps its bytes.
TEST(ByteBufferTest, GrowingIntoLargeBlocksKeepsTheBytes) {
  ByteBuffer bytes;
  for (std::size_t i = 0; i < 3 * platform::kLargeBlockSize; ++i) bytes.push_back(static_cast<std::uint8_t>(i % 251));
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != i % 251) {
      ADD_FAILURE() << "byte " << i;
      break;
    }
  }
}

}  // namespace
}  // namespace ldporter
