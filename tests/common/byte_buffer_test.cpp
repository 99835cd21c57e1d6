#include "common/byte_buffer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace ldporter
