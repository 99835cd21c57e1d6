/*
 * Allocates a vector with its bytes unset, then has the pool's threads clear it part by part
 * before it is returned.
 */
#include "common/parallel_filled_bytes.h"

#include <algorithm>
#include <cstring>

#include "common/thread_pool.h"

namespace ldporter {
namespace {

constexpr std::size_t kPart = 1 << 20;

}  // namespace

ParallelFilledBytes ZeroedOnThreads(std::size_t size, ThreadPool& pool) {
  ParallelFilledBytes bytes(size);
  // Rounds up, so a tail shorter than kPart is cleared too.
  pool.ForEach((size + kPart - 1) / kPart, [&bytes](std::size_t part) {
    const std::size_t at = part * kPart;
    std::memset(bytes.data() + at, 0, std::min(kPart, bytes.size() - at));
  });
  return bytes;
}

}  // namespace ldporter
