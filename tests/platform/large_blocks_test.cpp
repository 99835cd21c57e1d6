#include "platform/large_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

namespace ldporter::platform {
namespace {

// Fills a block with a pattern of its own and checks it back, so that two blocks that
// overlap, or a block shorter than asked, show.
void Fill(void* block, std::size_t size, std::uint8_t seed) {
  auto* bytes = static_cast<std::uint8_t*>(block);
  for (std::size_t at = 0; at < size; at += 4096) bytes[at] = static_cast<std::uint8_t>(seed + at / 4096);
  bytes[size - 1] = seed;
}

bool Holds(const void* block, std::size_t size, std::uint8_t seed) {
  const auto* bytes = static_cast<const std::uint8_t*>(block);
  for (std::size_t at = 0; at < size - 1; at += 4096) {
    if (bytes[at] != static_cast<std::uint8_t>(seed + at / 4096)) return false;
  }
  return bytes[size - 1] == seed;
}

// Blocks given back are handed out again: one of another size (smaller, larger, far
// larger than any kept block) is whole and apart from those still held.
TEST(LargeBlocksTest, BlocksOfEverySizeAreWholeAndApart) {
  std::vector<std::size_t> sizes = {kLargeBlockSize, 3 * kMiB + 1, 8 * kMiB, 4 * kMiB, 70 * kMiB, 5 * kMiB};
  std::vector<void*> held;
  for (std::size_t round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      void* block = AllocateLargeBlock(sizes[i]);
      ASSERT_NE(block, nullptr) << sizes[i];
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignof(std::max_align_t), 0U);
      Fill(block, sizes[i], static_cast<std::uint8_t>(i));
      held.push_back(block);
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) EXPECT_TRUE(Holds(held[i], sizes[i], static_cast<std::uint8_t>(i)));
    // Every other one goes back before the next round asks again, in another order.
    for (std::size_t i = 0; i < held.size(); i += 2) FreeLargeBlock(held[i], sizes[i]);
    for (std::size_t i = 1; i < held.size(); i += 2)
      EXPECT_TRUE(Holds(held[i], sizes[i], static_cast<std::uint8_t>(i)));
    for (std::size_t i = 1; i < held.size(); i += 2) FreeLargeBlock(held[i], sizes[i]);
    held.clear();
    std::reverse(sizes.begin(), sizes.end());
  }
}

TEST(LargeBlocksTest, ThreadsTakeAndGiveBackAtOnce) {
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (std::size_t t = 0; t < failures.size(); ++t) {
    threads.emplace_back([t, &failures] {
      for (std::size_t round = 0; round < 20; ++round) {
        const std::size_t size = kLargeBlockSize + ((t + round) % 5) * kMiB;
        const auto seed = static_cast<std::uint8_t>(t * 20 + round);
        void* block = AllocateLargeBlock(size);
        if (block == nullptr) {
          ++failures[t];
          continue;
        }
        Fill(block, size, seed);
        std::this_thread::yield();
        if (!Holds(block, size, seed)) ++failures[t];
        FreeLargeBlock(block, size);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(failures.size(), 0));
}

// A block given back waits poisoned in the sanitizer build: a use of it after that, which
// could read a later entry's bytes, ends the program with the sanitizer's report. The
// block is handed out again, whole and usable.
TEST(LargeBlocksDeathTest, UseOfAKeptBlockAfterItIsGivenBackIsCaught) {
  if (!kKeptBlocksArePoisoned) GTEST_SKIP() << "kept blocks are poisoned in the sanitizer build only";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  constexpr std::size_t kSize = 4 * kMiB;
  const auto readAfterGivingBack = [] {
    void* block = AllocateLargeBlock(kSize);
    Fill(block, kSize, 1);
    FreeLargeBlock(block, kSize);
    return *static_cast<volatile const std::uint8_t*>(block);
  };
  EXPECT_DEATH(readAfterGivingBack(), "use-after-poison");

  void* block = AllocateLargeBlock(kSize);
  ASSERT_NE(block, nullptr);
  Fill(block, kSize, 2);
  EXPECT_TRUE(Holds(block, kSize, 2));
  FreeLargeBlock(block, kSize);
}

// A size so close to the top that rounding it up would wrap around is refused, not
// served with a small block. (The heap under a memory checker ends the program instead.)
TEST(LargeBlocksTest, SizeBeyondTheAddressSpaceIsNull) {
  if (!kLargeBlocksAreKept) GTEST_SKIP() << "the heap's blocks";
  EXPECT_EQ(AllocateLargeBlock(SIZE_MAX - 4096), nullptr);
  EXPECT_EQ(AllocateLargeBlock(SIZE_MAX / 2), nullptr);
}

#ifndef _WIN32
// Pages of address space this process has mapped.
std::uint64_t MappedBytes() {
  std::ifstream statm("/proc/self/statm");
  std::uint64_t pages = 0;
  statm >> pages;
  return pages * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
}

// Blocks kept for reuse never make memory short: when the address space has no room for
// a block beside them, they are let go and the block is had.
TEST(LargeBlocksTest, KeptBlocksMakeRoomWhenTheAddressSpaceIsFull) {
  if (!kLargeBlocksAreKept) GTEST_SKIP() << "the heap's blocks";
  constexpr std::size_t kKept = 30 * kMiB;
  constexpr std::size_t kWanted = 90 * kMiB;
  void* first = AllocateLargeBlock(kKept);
  void* second = AllocateLargeBlock(kKept);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  FreeLargeBlock(first, kKept);
  FreeLargeBlock(second, kKept);

  rlimit unlimited{};
  ASSERT_EQ(getrlimit(RLIMIT_AS, &unlimited), 0);
  // Room for the wanted block only once the kept ones are gone.
  const rlimit limited{MappedBytes() + 40 * kMiB, unlimited.rlim_max};
  ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
  void* wanted = AllocateLargeBlock(kWanted);
  ASSERT_EQ(setrlimit(RLIMIT_AS, &unlimited), 0);

  ASSERT_NE(wanted, nullptr);
  Fill(wanted, kWanted, 7);
  EXPECT_TRUE(Holds(wanted, kWanted, 7));
  FreeLargeBlock(wanted, kWanted);
}
#endif

}  // namespace
}  // namespace ldporter::platform
