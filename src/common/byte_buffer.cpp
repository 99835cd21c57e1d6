/*
 * Makes, moves and frees blocks of bytes that come from the large-block allocator, the heap or a
 * lender. A failed allocation becomes an empty optional, and the zeroing makers of buffers build
 * on UnsetBytes. A buffer records no origin beyond its size and lender, so Release works out from
 * those two where the block goes back.
 */
#include "common/byte_buffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <utility>

#include "common/thread_pool.h"
#include "platform/large_blocks.h"

namespace ldporter {
namespace {

constexpr std::size_t kZeroingPart = kMiB;

// UnsetBytes and Release must both go by this test on the same size, or a block would be given
// back to the wrong allocator.
bool IsLarge(std::size_t size) { return size >= kLargeBlockSize; }

void ZeroOnThreads(ByteBuffer& bytes, ThreadPool& pool) {
  std::uint8_t* const data = bytes.data();
  const std::size_t length = bytes.size();
  // Rounds up so that a tail gets a part of its own: 2.5 parts' worth of bytes makes 3 parts, the
  // last clearing only half.
  pool.ForEach((length + kZeroingPart - 1) / kZeroingPart, [data, length](std::size_t part) {
    const std::size_t at = part * kZeroingPart;
    std::memset(data + at, 0, std::min(kZeroingPart, length - at));
  });
}

}  // namespace

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : bytes_(std::exchange(other.bytes_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      lender_(std::exchange(other.lender_, nullptr)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  // Moving a buffer onto itself would otherwise free the block and lose its contents.
  if (this != &other) {
    Release();
    bytes_ = std::exchange(other.bytes_, nullptr);
    size_ = std::exchange(other.size_, 0);
    lender_ = std::exchange(other.lender_, nullptr);
  }
  return *this;
}

ByteBuffer::~ByteBuffer() { Release(); }

void ByteBuffer::Release() noexcept {
  // Asked before the size, since a lent block must go to its lender however large it is.
  if (lender_ != nullptr) {
    lender_->TakeBack(bytes_);
  } else if (IsLarge(size_)) {
    platform::FreeLargeBlock(bytes_, size_);
  } else {
    // An empty buffer holds null, which free ignores.
    std::free(bytes_);
  }
  bytes_ = nullptr;
  size_ = 0;
  lender_ = nullptr;
}

std::optional<ByteBuffer> UnsetBytes(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max()) return std::nullopt;  // a 32-bit build
  const auto length = static_cast<std::size_t>(size);
  // malloc(0) may return null, which would be taken for a failure below.
  if (length == 0) return ByteBuffer();
  // A small buffer's block is the heap's, given back in Release.
  void* block = IsLarge(length) ? platform::AllocateLargeBlock(length) : std::malloc(length);
  if (block == nullptr) return std::nullopt;
  return ByteBuffer(static_cast<std::uint8_t*>(block), length);
}

std::optional<ByteBuffer> ZeroedBytes(std::uint64_t size) {
  std::optional<ByteBuffer> bytes = UnsetBytes(size);
  if (bytes) std::fill(bytes->begin(), bytes->end(), std::uint8_t{0});
  return bytes;
}

std::optional<ByteBuffer> ZeroedBytes(std::uint64_t size, ThreadPool& pool) {
  std::optional<ByteBuffer> bytes = UnsetBytes(size);
  if (bytes) ZeroOnThreads(*bytes, pool);
  return bytes;
}

std::optional<std::vector<std::uint8_t>> ZeroedVector(std::uint64_t size) {
  if (size > std::numeric_limits<std::size_t>::max()) return std::nullopt;  // a 32-bit build
  // The vector throws length_error for a size above its max_size and bad_alloc when memory runs
  // out; both become nothing.
  try {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
}

}  // namespace ldporter
