// A byte buffer for outputs that the pool's threads fill a part each. A
// std::vector<std::uint8_t> of n bytes zeroes them all on the thread that makes it, and
// for a large entry that first touch of every page alone takes about as long as decoding
// the entry on every core; here the threads zero their own parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace ldporter {

class ThreadPool;

// Makes elements without setting them when none is given (a vector's resize or size
// constructor); otherwise as std::allocator. The lower-case names are the ones the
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

  template <class U>
  void construct(U* place) noexcept {  // NOLINT(readability-identifier-naming)
    ::new (static_cast<void*>(place)) U;
  }
  template <class U, class... Args>
  void construct(U* place, Args&&... args) {  // NOLINT(readability-identifier-naming)
    ::new (static_cast<void*>(place)) U(std::forward<Args>(args)...);
  }
};

using ParallelFilledBytes = std::vector<std::uint8_t, UnsetAllocator<std::uint8_t>>;

// `size` zero bytes, zeroed by the pool's threads.
ParallelFilledBytes ZeroedOnThreads(std::size_t size, ThreadPool& pool);

}  // namespace ldporter
