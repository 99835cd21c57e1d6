// Large blocks on Linux: anonymous mappings in whole huge pages, the ones given back kept
// for the next buffers. A kept block that is too small for a request is grown where it
// lies (mremap keeps the pages it has); one that is too large gives back its tail.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <type_traits>
#include <utility>

#include "platform/large_blocks.h"

#if defined(__SANITIZE_ADDRESS__)
#define LDPORTER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LDPORTER_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef LDPORTER_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

namespace ldporter::platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

struct Block {
  void* Address = nullptr;
  std::size_t Size = 0;  // whole huge pages
};

std::size_t RoundUpToHugePage(std::size_t size) { return (size + kHugePage - 1) / kHugePage * kHugePage; }

std::uint8_t* BytesOf(void* address) { return static_cast<std::uint8_t*>(address); }

// A kept block is out of bounds for the program while it waits: under the address
// sanitizer, any use of it is then reported. Its pages are made usable again before they
// are handed out, trimmed, grown or unmapped (the sanitizer does not forget the poison of
// pages that are unmapped, and a later mapping may land there).
void Poison([[maybe_unused]] const Block& block) {
#ifdef LDPORTER_ADDRESS_SANITIZER
  ASAN_POISON_MEMORY_REGION(block.Address, block.Size);
#endif
}

void Unpoison([[maybe_unused]] const Block& block) {
#ifdef LDPORTER_ADDRESS_SANITIZER
  ASAN_UNPOISON_MEMORY_REGION(block.Address, block.Size);
#endif
}

void Unmap(const Block& block) {
  Unpoison(block);
  munmap(block.Address, block.Size);
}

// A fresh mapping of `size` bytes that starts on a huge-page boundary, so that the system
// can back all of it with huge pages; null when there is no room.
void* MapFresh(std::size_t size) {
  const std::size_t mapped = size + kHugePage;
  void* address = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (address == MAP_FAILED) return nullptr;
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(address);
  const std::size_t head = (kHugePage - at % kHugePage) % kHugePage;
  if (head > 0) munmap(address, head);
  std::uint8_t* const start = BytesOf(address) + head;
  munmap(start + size, kHugePage - head);
  madvise(start, size, MADV_HUGEPAGE);  // only a wish: without it, ordinary pages serve
  return start;
}

// The blocks given back and kept, their count and bytes bounded. It is set up before any
// code runs and its destruction does nothing, so that a buffer freed late in the exit
// still finds it.
class KeptBlocks {
 public:
  // The kept block that fits `size` best, made exactly `size` bytes; null when none is kept.
  void* Take(std::size_t size) {
    Block block;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (count_ == 0) return nullptr;
      const std::size_t best = BestFor(size);
      block = blocks_[best];
      blocks_[best] = blocks_[--count_];
      keptBytes_ -= block.Size;
    }
    Unpoison(block);
    return Resize(block, size);
  }

  // Lets every kept block go; false when none was kept.
  bool GiveAllBack() {
    std::array<Block, kKeptBlockCount + 1> dropped{};
    std::size_t droppedCount = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      droppedCount = std::exchange(count_, 0);
      keptBytes_ = 0;
      std::copy_n(blocks_.begin(), droppedCount, dropped.begin());
    }
    for (std::size_t i = 0; i < droppedCount; ++i) Unmap(dropped[i]);
    return droppedCount > 0;
  }

  // Keeps `block` when it is within bounds, letting the smallest kept ones go to make room.
  void Give(Block block) {
    if (block.Size > kKeptBlockBytes) {
      munmap(block.Address, block.Size);
      return;
    }
    Poison(block);
    std::array<Block, kKeptBlockCount + 1> dropped{};
    std::size_t droppedCount = 0;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      blocks_[count_++] = block;
      keptBytes_ += block.Size;
      while (count_ > kKeptBlockCount || keptBytes_ > kKeptBlockBytes) {
        std::size_t smallest = 0;
        for (std::size_t i = 1; i < count_; ++i) {
          if (blocks_[i].Size < blocks_[smallest].Size) smallest = i;
        }
        dropped[droppedCount++] = blocks_[smallest];
        keptBytes_ -= blocks_[smallest].Size;
        blocks_[smallest] = blocks_[--count_];
      }
    }
    for (std::size_t i = 0; i < droppedCount; ++i) Unmap(dropped[i]);
  }

 private:
  // The smallest kept block that holds `size`, or else the largest. Some are kept.
  std::size_t BestFor(std::size_t size) const {
    std::size_t smallestFitting = count_;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < count_; ++i) {
      if (blocks_[i].Size > blocks_[largest].Size) largest = i;
      if (blocks_[i].Size >= size && (smallestFitting == count_ || blocks_[i].Size < blocks_[smallestFitting].Size)) {
        smallestFitting = i;
      }
    }
    return smallestFitting < count_ ? smallestFitting : largest;
  }

  // A kept block, no longer poisoned, made `size` bytes: its tail given back, or grown with
  // its pages kept; null when it cannot grow, and then it is gone.
  static void* Resize(Block block, std::size_t size) {
    if (block.Size > size) munmap(BytesOf(block.Address) + size, block.Size - size);
    if (block.Size >= size) return block.Address;
    void* grown = mremap(block.Address, block.Size, size, MREMAP_MAYMOVE);
    if (grown != MAP_FAILED) return grown;
    munmap(block.Address, block.Size);
    return nullptr;
  }

  std::mutex mutex_;
  std::array<Block, kKeptBlockCount + 1> blocks_{};  // one more than is kept, while Give drops
  std::size_t count_ = 0;
  std::size_t keptBytes_ = 0;
};

KeptBlocks g_keptBlocks;
static_assert(std::is_trivially_destructible_v<KeptBlocks>);

}  // namespace

const bool kLargeBlocksAreKept = true;
#ifdef LDPORTER_ADDRESS_SANITIZER
const bool kKeptBlocksArePoisoned = true;
#else
const bool kKeptBlocksArePoisoned = false;
#endif

void* AllocateLargeBlock(std::size_t size) {
  if (size > SIZE_MAX - 2 * kHugePage) return nullptr;
  const std::size_t rounded = RoundUpToHugePage(size);
  if (void* kept = g_keptBlocks.Take(rounded)) return kept;
  if (void* fresh = MapFresh(rounded)) return fresh;
  // The kept blocks must never be why memory cannot be had.
  return g_keptBlocks.GiveAllBack() ? MapFresh(rounded) : nullptr;
}

void FreeLargeBlock(void* block, std::size_t size) noexcept {
  if (block != nullptr) g_keptBlocks.Give({block, RoundUpToHugePage(size)});
}

void* GrowLargeBlock(void* block, std::size_t size, std::size_t newSize) {
  const std::size_t from = RoundUpToHugePage(size);
  if (newSize > SIZE_MAX - 2 * kHugePage) {
    munmap(block, from);
    return nullptr;
  }
  const std::size_t to = RoundUpToHugePage(newSize);
  if (to <= from) return block;
  void* grown = mremap(block, from, to, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) {
    munmap(block, from);
    return nullptr;
  }
  madvise(grown, to, MADV_HUGEPAGE);
  return grown;
}

void ReleaseLargeBlockPages(void* block, std::size_t from, std::size_t to) noexcept {
  const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t start = (from + page - 1) / page * page;
  if (start < to) madvise(BytesOf(block) + start, to - start, MADV_DONTNEED);
}

void PoisonLargeBlock(void* block, std::size_t size) noexcept { Poison({block, RoundUpToHugePage(size)}); }

void UnpoisonLargeBlock(void* block, std::size_t size) noexcept { Unpoison({block, RoundUpToHugePage(size)}); }

void DropLargeBlock(void* block, std::size_t size) noexcept {
  if (block != nullptr) munmap(block, RoundUpToHugePage(size));
}

}  // namespace ldporter::platform
