// The set of blocks a run keeps: a buffer given back is lent again to the next that fits,
// with its memory; what the set holds stays within its limit as buffers come back; and
// buffers lent at once, from threads at once, are whole and apart.
#include "common/buffer_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

#include "platform/large_blocks.h"

namespace ldporter {
namespace {

// A pattern of the buffer's own at every page and at its end, so that two buffers that
// share memory, or one shorter than asked, show.
void Fill(ByteBuffer& buffer, std::uint8_t seed) {
  for (std::size_t at = 0; at < buffer.size(); at += 4096) buffer[at] = static_cast<std::uint8_t>(seed + at / 4096);
  buffer[buffer.size() - 1] = seed;
}

bool Holds(const ByteBuffer& buffer, std::uint8_t seed) {
  for (std::size_t at = 0; at + 1 < buffer.size(); at += 4096) {
    if (buffer[at] != static_cast<std::uint8_t>(seed + at / 4096)) return false;
  }
  return buffer[buffer.size() - 1] == seed;
}

TEST(BufferSetTest, ABufferGivenBackIsLentAgainToTheNextThatFits) {
  BufferSet set;
  set.SetLimit(64 * kMiB);
  std::optional<ByteBuffer> first = set.UnsetBytes(9 * kMiB + 5);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 9 * kMiB + 5);
  const std::uint8_t* const block = first->data();
  first.reset();
  EXPECT_EQ(set.HeldBytes(), 9 * kMiB + 5) << "kept within the limit";
  const std::optional<ByteBuffer> smaller = set.UnsetBytes(7 * kMiB);
  ASSERT_TRUE(smaller);
  EXPECT_EQ(smaller->data(), block);
  EXPECT_EQ(smaller->size(), 7 * kMiB);
  // Small buffers are the heap's, and the set holds nothing for them.
  const std::optional<ByteBuffer> small = set.UnsetBytes(1000);
  ASSERT_TRUE(small);
  EXPECT_EQ(small->size(), 1000U);
  EXPECT_EQ(set.HeldBytes(), 9 * kMiB + 5);
}

// A block too small is grown for a larger buffer, and the set never keeps more than its
// limit once the buffers past it are back; a buffer beyond the limit is made all the same.
TEST(BufferSetTest, WhatIsKeptStaysWithinTheLimit) {
  BufferSet set;
  set.SetLimit(20 * kMiB);
  {
    std::optional<ByteBuffer> small = set.UnsetBytes(3 * kMiB);
    ASSERT_TRUE(small);
    Fill(*small, 1);
  }
  std::optional<ByteBuffer> large = set.UnsetBytes(12 * kMiB);
  ASSERT_TRUE(large);
  Fill(*large, 2);
  EXPECT_EQ(set.HeldBytes(), 12 * kMiB);
  std::optional<ByteBuffer> beyond = set.UnsetBytes(30 * kMiB);
  ASSERT_TRUE(beyond) << "past the limit";
  Fill(*beyond, 3);
  EXPECT_TRUE(Holds(*large, 2));
  EXPECT_TRUE(Holds(*beyond, 3));
  beyond.reset();
  EXPECT_LE(set.HeldBytes(), 20 * kMiB);
  // A block that holds more than the buffer lent from it gives back the rest past the limit.
  large.reset();
  set.SetLimit(4 * kMiB);
  const std::optional<ByteBuffer> reused = set.UnsetBytes(2 * kMiB);
  ASSERT_TRUE(reused);
  EXPECT_LE(set.HeldBytes(), 4 * kMiB);
}

TEST(BufferSetTest, ThreadsBorrowAndGiveBackAtOnce) {
  BufferSet set;
  set.SetLimit(48 * kMiB);
  std::vector<std::thread> threads;
  std::vector<char> whole(4, 1);  // one per thread, each written by its own
  for (std::size_t t = 0; t < whole.size(); ++t) {
    threads.emplace_back([&set, &whole, t] {
      for (std::size_t round = 0; round < 20; ++round) {
        const std::size_t size = (1 + (t + round) % 5) * kMiB * 2 + round;
        std::optional<ByteBuffer> buffer = set.UnsetBytes(size);
        if (!buffer || buffer->size() != size) {
          whole[t] = 0;
          return;
        }
        const auto seed = static_cast<std::uint8_t>(t * 40 + round);
        Fill(*buffer, seed);
        std::this_thread::yield();
        if (!Holds(*buffer, seed)) whole[t] = 0;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(std::count(whole.begin(), whole.end(), 0), 0);
  EXPECT_LE(set.HeldBytes(), 48 * kMiB);
}

// A block kept waits poisoned in the sanitizer build, as the large blocks do: a use of a
// buffer's bytes after it is given back, which could read a later entry's, ends the program
// with the sanitizer's report. The block is lent again, whole and usable.
TEST(BufferSetDeathTest, UseOfABufferAfterItIsGivenBackIsCaught) {
  if (!platform::kKeptBlocksArePoisoned) GTEST_SKIP() << "kept blocks are poisoned in the sanitizer build only";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  BufferSet set;
  set.SetLimit(16 * kMiB);
  const auto readAfterGivingBack = [&set] {
    std::optional<ByteBuffer> buffer = set.UnsetBytes(4 * kMiB);
    Fill(*buffer, 1);
    const std::uint8_t* const bytes = buffer->data();
    buffer.reset();
    return *static_cast<volatile const std::uint8_t*>(bytes);
  };
  EXPECT_DEATH(readAfterGivingBack(), "use-after-poison");

  std::optional<ByteBuffer> again = set.UnsetBytes(4 * kMiB);
  ASSERT_TRUE(again);
  Fill(*again, 2);
  EXPECT_TRUE(Holds(*again, 2));
}

}  // namespace
}  // namespace ldporter
