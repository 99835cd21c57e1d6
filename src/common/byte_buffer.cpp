#include "common/byte_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "common/thread_pool.h"

namespace ldporter {
namespace {

constexpr std::size_t kPart = kMiB;

// A vector of `size` elements, unset or zeroed by the vector itself as its allocator does.
template <class Vector>
std::optional<Vector> Allocate(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max()) return std::nullopt;  // a 32-bit build
  try {
    return Vector(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<ByteBuffer> ZeroedOnThreads(std::uint64_t size, ThreadPool& pool) {
  std::optional<ByteBuffer> bytes = Allocate<ByteBuffer>(size);
  if (!bytes) return std::nullopt;
  std::uint8_t* const data = bytes->data();
  const std::size_t length = bytes->size();
  pool.ForEach((length + kPart - 1) / kPart, [data, length](std::size_t part) {
    const std::size_t at = part * kPart;
    std::memset(data + at, 0, std::min(kPart, length - at));
  });
  return bytes;
}

std::optional<ByteBuffer> UnsetBytes(std::uint64_t size) { return Allocate<ByteBuffer>(size); }

std::optional<std::vector<std::uint8_t>> ZeroedBytes(std::uint64_t size) {
  return Allocate<std::vector<std::uint8_t>>(size);
}

}  // namespace ldporter
