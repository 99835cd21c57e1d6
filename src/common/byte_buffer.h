// Buffers for the data the program moves: entries read, decoded and encoded, tables, files.
// They are also where running out of memory is met: the functions below are the only
// ones that catch a failed allocation of such a buffer, and they say so by giving nothing
// (see "Memory" in the README for the whole rule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "platform/large_blocks.h"

namespace ldporter {

class ThreadPool;

inline constexpr std::size_t kMiB = std::size_t{1} << 20;

// Makes elements without setting them when none is given (a vector's resize or size
// constructor); otherwise as std::allocator. Large blocks come from the platform's large
// blocks, which a run reuses from entry to entry. The lower-case names are the ones the
// standard's allocator interface asks for.
template <class T>
struct UnsetAllocator : std::allocator<T> {
  template <class U>
  struct rebind {                     // NOLINT(readability-identifier-naming)
    using other = UnsetAllocator<U>;  // NOLINT(readability-identifier-naming)
  };
  UnsetAllocator() = default;
  template <class U>
  explicit UnsetAllocator(const UnsetAllocator<U>&) noexcept {}

  T* allocate(std::size_t count) {  // NOLINT(readability-identifier-naming)
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    if (!IsLarge(count)) return std::allocator<T>::allocate(count);
    void* block = platform::AllocateLargeBlock(count * sizeof(T));
    if (block == nullptr) throw std::bad_alloc();
    return static_cast<T*>(block);
  }
  void deallocate(T* elements, std::size_t count) noexcept {  // NOLINT(readability-identifier-naming)
    if (IsLarge(count)) {
      platform::FreeLargeBlock(elements, count * sizeof(T));
    } else {
      std::allocator<T>::deallocate(elements, count);
    }
  }

  template <class U>
  void construct(U* place) noexcept {  // NOLINT(readability-identifier-naming)
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {  // NOLINT(readability-identifier-naming)
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }

 private:
  static bool IsLarge(std::size_t count) { return count >= platform::kLargeBlockSize / sizeof(T); }
};

// A byte vector whose bytes are not set when it is sized: every function that makes one
// says how they are set. A std::vector<std::uint8_t> of n bytes zeroes them all on the
// thread that makes it, and for a large entry that first touch of every page alone takes
// about as long as decoding the entry on every core; these are zeroed by the pool's threads,
// or not at all where their maker writes every byte.
using ByteBuffer = std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>>;

// `size` zero bytes, zeroed a part per thread; nothing when they cannot be had (also when
// `size` is beyond what this build can address).
std::optional<ByteBuffer> ZeroedOnThreads(std::uint64_t size, ThreadPool& pool);

// `size` bytes, none of them set: for a buffer whose maker writes every byte before
// anything reads one. Nothing when they cannot be had.
std::optional<ByteBuffer> UnsetBytes(std::uint64_t size);

// `size` zero bytes; nothing when they cannot be had.
std::optional<std::vector<std::uint8_t>> ZeroedBytes(std::uint64_t size);

}  // namespace ldporter
