#include "common/byte_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "common/thread_pool.h"

namespace ldporter {
namespace {

// More than this build can address is memory that cannot be had, not an exception that
// the callers, on the pool too, do not expect. (On a 32-bit build that is any size above
// 4 GiB.)
TEST(ByteBufferTest, SizeBeyondTheAddressSpaceIsMemoryThatCannotBeHad) {
  ThreadPool pool(2);
  constexpr std::uint64_t kTooLarge = std::numeric_limits<std::uint64_t>::max();
  EXPECT_FALSE(UnsetBytes(kTooLarge));
  EXPECT_FALSE(ZeroedBytes(kTooLarge));
  EXPECT_FALSE(ZeroedBytes(kTooLarge, pool));
  EXPECT_FALSE(ZeroedVector(std::uint64_t{std::vector<std::uint8_t>().max_size()} + 1));
}

// Large blocks are used again once given back, with what was in them, and so is the
// heap's memory: a zeroed buffer must be zero all the same, small or large, zeroed on one
// thread or on the pool's.
TEST(ByteBufferTest, ZeroedBytesAreZeroInMemoryUsedBefore) {
  ThreadPool pool(2);
  for (const std::size_t size : {std::size_t{1000}, kLargeBlockSize, 5 * kMiB + 3}) {
    for (const bool onThreads : {false, true}) {
      std::optional<ByteBuffer> used = UnsetBytes(size);
      ASSERT_TRUE(used);
      std::fill(used->begin(), used->end(), std::uint8_t{0xA5});
      used.reset();
      const std::optional<ByteBuffer> zeroed = onThreads ? ZeroedBytes(size, pool) : ZeroedBytes(size);
      ASSERT_TRUE(zeroed);
      ASSERT_EQ(zeroed->size(), size);
      EXPECT_EQ(std::count(zeroed->begin(), zeroed->end(), 0), static_cast<std::ptrdiff_t>(size))
          << size << (onThreads ? " on threads" : " on one thread");
    }
  }
}

// A buffer moves with its bytes and leaves nothing behind; one moved over gives its own
// block back (the sanitizer build reports a block given back twice or never).
TEST(ByteBufferTest, MovesTakeTheBytesAlong) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{100}, 3 * kMiB}) {
    std::optional<ByteBuffer> made = ZeroedBytes(size);
    ASSERT_TRUE(made);
    if (size > 0) (*made)[size - 1] = 7;
    ByteBuffer moved = std::move(*made);
    EXPECT_TRUE(made->empty());
    EXPECT_EQ(made->data(), nullptr);
    ByteBuffer assigned = *ZeroedBytes(kMiB);
    assigned = std::move(moved);
    ASSERT_EQ(assigned.size(), size) << size;
    EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
    if (size > 0) {
      EXPECT_EQ(assigned[size - 1], 7) << size;
    }
  }
}

}  // namespace
}  // namespace ldporter
