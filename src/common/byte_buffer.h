// Buffers for the data the program moves: entries read, decoded and encoded, tables, files.
// They are also where running out of memory is met: the functions below are the only
// ones that catch a failed allocation of such a buffer, and they say so by giving nothing
// (see "Memory" in the README for the whole rule).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/memory_settings.h"

namespace ldporter {

class ThreadPool;

// Where a buffer lent from a set of blocks kept for a run (common/buffer_set.h) gives its
// block back when it lets it go.
class BlockLender {
 public:
  virtual void TakeBack(std::uint8_t* bytes) noexcept = 0;

 protected:
  ~BlockLender() = default;
};

// A block of bytes of a fixed size, from the large blocks when it is large, or lent from a
// set of blocks kept for a run. The blocks are reused from buffer to buffer, so a buffer is
// only ever made by one of the makers below (or the set's), which say how its bytes are
// set: zeroed, or left for its maker to fill. It cannot be copied or resized, only moved; a
// moved-from or default-made buffer is empty. The lower-case names are those ranges and
// spans ask for.
class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;
  ByteBuffer(const ByteBuffer&) = delete;
  ByteBuffer& operator=(const ByteBuffer&) = delete;
  ~ByteBuffer();

  std::uint8_t* data() { return bytes_; }                     // NOLINT(readability-identifier-naming)
  const std::uint8_t* data() const { return bytes_; }         // NOLINT(readability-identifier-naming)
  std::size_t size() const { return size_; }                  // NOLINT(readability-identifier-naming)
  bool empty() const { return size_ == 0; }                   // NOLINT(readability-identifier-naming)
  std::uint8_t* begin() { return bytes_; }                    // NOLINT(readability-identifier-naming)
  std::uint8_t* end() { return bytes_ + size_; }              // NOLINT(readability-identifier-naming)
  const std::uint8_t* begin() const { return bytes_; }        // NOLINT(readability-identifier-naming)
  const std::uint8_t* end() const { return bytes_ + size_; }  // NOLINT(readability-identifier-naming)
  std::uint8_t& operator[](std::size_t at) { return bytes_[at]; }
  const std::uint8_t& operator[](std::size_t at) const { return bytes_[at]; }

 private:
  friend std::optional<ByteBuffer> UnsetBytes(std::uint64_t size);
  friend class BufferSet;

  ByteBuffer(std::uint8_t* bytes, std::size_t size, BlockLender* lender = nullptr)
      : bytes_(bytes), size_(size), lender_(lender) {}
  void Release() noexcept;

  std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;
  BlockLender* lender_ = nullptr;  // the block's owner, for a lent one
};

// Makes a buffer of `size` bytes, none of them set; nothing when they cannot be had. For
// code that leaves the choice of where buffers come from to its caller.
using UnsetBytesMaker = std::function<std::optional<ByteBuffer>(std::uint64_t size)>;

// `size` bytes, none of them set: for a buffer whose maker writes every byte before
// anything reads one. A large block may still hold a buffer's bytes from before, so this
// is only for such a maker. Nothing when they cannot be had (also when `size` is beyond
// what this build can address).
std::optional<ByteBuffer> UnsetBytes(std::uint64_t size);

// `size` zero bytes; nothing when they cannot be had. With a pool, they are zeroed a part
// per thread: zeroing a large buffer on one thread (the first touch of all its pages) takes
// about as long as decoding an entry of that size on every core.
std::optional<ByteBuffer> ZeroedBytes(std::uint64_t size);
std::optional<ByteBuffer> ZeroedBytes(std::uint64_t size, ThreadPool& pool);

// `size` zero bytes in a plain vector, from the ordinary heap: for the buffers that are
// not entries (tables, textures, files ldkit reads whole). Nothing when they cannot be had.
std::optional<std::vector<std::uint8_t>> ZeroedVector(std::uint64_t size);

}  // namespace ldporter
